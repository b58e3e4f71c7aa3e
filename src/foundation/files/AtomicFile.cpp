#include "foundation/files/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

bool isSymbolicLink(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

tl::expected<void, QString> writeFileAtomically(const QString &path, const QByteArray &data, FileAccess access)
{
    // A link planted where the file belongs would have the write land wherever it points.
    if (isSymbolicLink(path)) {
        return tl::make_unexpected(QStringLiteral("“") + QFileInfo(path).fileName()
                                   + QStringLiteral("” is a symbolic link; it was left as it is and nothing was written."));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tl::make_unexpected(file.errorString());
    if (access == FileAccess::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return tl::make_unexpected(error);
    }
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return tl::make_unexpected(error);
    }
    if (!file.commit())
        return tl::make_unexpected(file.errorString());
    return {};
}
