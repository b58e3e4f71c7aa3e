#pragma once

#include "foundation/JsonEncodeError.h"
#include "records/RecordFileError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

// Reading and writing the record files (matter metadata, lead anchor, conversion journal).
namespace RecordFile {

// The whole file.
tl::expected<QByteArray, RecordFileError> read(const QString &path);

// The object pretty-printed with its keys sorted, as the record files are written.
QByteArray encoded(const QJsonObject &object);

// Writes the record's object atomically (a temporary file beside the target, renamed into place):
// the previous file stays intact when encoding or writing fails.
tl::expected<void, RecordFileError> write(const QString &path, const tl::expected<QJsonObject, JsonEncodeError> &object);

} // namespace RecordFile
