#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// The names in a folder as the file system lists them (no sorting, no file-type look-ups), without
// "." and ".."; hidden names only when asked. Fails with the errno of the failed open or read.
tl::expected<QStringList, int> listDirectoryNames(const QString &folder, bool includeHidden);

// When the file at `path` was last modified, in UTC; invalid when it cannot be read. One stat and no
// time-zone conversion: local-time conversions reread the zone file on every call, which dominates
// a walk over hundreds of documents.
QDateTime fileModificationTimeUtc(const QString &path);
