#include "estatelib/ReferenceDataFile.h"

#include "foundation/json/JsonObjectReader.h"

#include <QFile>

tl::expected<QJsonValue, ReferenceDataError> ReferenceDataFile::readDocument(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return tl::unexpected(ReferenceDataError{ReferenceDataError::Kind::fileNotFound, path, {}});
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(ReferenceDataError{ReferenceDataError::Kind::fileUnreadable, path, file.errorString()});
    const auto document = JsonObjectReader::parse(file.readAll());
    if (!document)
        return tl::unexpected(
            ReferenceDataError{ReferenceDataError::Kind::decodingFailed, path, document.error().description()});
    return *document;
}
