#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

// A downloaded update archive: checked against the size and digest the signed feed gives, then
// unpacked into a versioned install folder. Runs on any thread.
namespace UpdateArchive {

// Whether the file at `path` has exactly `size` bytes and the SHA-256 `sha256` (lower-case hex).
tl::expected<void, UserFacingError> verify(const QString &path, qint64 size, const QByteArray &sha256);

// Unpacks the zip archive at `path` into the new folder `destination` (which must not exist): into
// a temporary folder beside it first, renamed into place only when every entry was written. Entries
// whose names are absolute or climb out ("..") and symbolic links are refused; the owner's execute
// bit is kept. Nothing is left behind on failure.
tl::expected<void, UserFacingError> extract(const QString &path, const QString &destination);

} // namespace UpdateArchive
