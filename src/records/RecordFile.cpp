#include "records/RecordFile.h"

#include "foundation/AtomicFile.h"

#include <QFile>
#include <QJsonDocument>

namespace RecordFile {

tl::expected<QByteArray, RecordFileError> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(RecordFileError { RecordFileError::Kind::readFailed, path, file.errorString() });
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tl::unexpected(RecordFileError { RecordFileError::Kind::readFailed, path, file.errorString() });
    return data;
}

QByteArray encoded(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, nested objects included.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

tl::expected<void, RecordFileError> write(const QString &path, const tl::expected<QJsonObject, JsonEncodeError> &object)
{
    if (!object)
        return tl::unexpected(RecordFileError { RecordFileError::Kind::encodingFailed, path, object.error().description() });
    if (const auto written = writeFileAtomically(path, encoded(*object)); !written)
        return tl::unexpected(RecordFileError { RecordFileError::Kind::writeFailed, path, written.error() });
    return {};
}

} // namespace RecordFile
