#include "foundation/files/AtomicFile.h"

#include <QSaveFile>

tl::expected<void, QString> writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tl::make_unexpected(file.errorString());
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return tl::make_unexpected(error);
    }
    if (!file.commit())
        return tl::make_unexpected(file.errorString());
    return {};
}
