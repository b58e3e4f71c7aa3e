#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// Small file helpers shared by the matter store: atomic writes, listings that report why they
// failed, the whole-second UTC time stamps of the shared files, and path containment.
namespace MatterFileSupport {

// Writes `data` to `path` through a temporary file beside it that is then swapped in; the error
// text on failure.
tl::expected<void, QString> writeFileAtomically(const QString &path, const QByteArray &data);

// The names of a folder's entries (without "." and ".."), in no particular order; hidden entries
// (names beginning with ".") only when asked. The system's description of the failure otherwise.
tl::expected<QStringList, QString> listDirectory(const QString &folder, bool includeHidden);

// "2025-03-01T10:15:30Z": UTC, whole seconds (truncated), trailing "Z".
QString formatTimestamp(const QDateTime &time);
// Reads exactly the form above; anything else (fractions, offsets, missing "Z") gives none.
std::optional<QDateTime> parseTimestamp(const QString &text);

// The absolute path with "." and ".." resolved; symbolic links are not resolved.
QString standardisedPath(const QString &path);
// Whether `path` is `root` itself or lies below it, comparing standardised paths.
bool isWithin(const QString &path, const QString &root);

// Whether an item exists at `path`, or beside it under the same name in another letter case. The
// shared matters folders are also used from machines whose file systems ignore letter case, where
// such names would collide.
bool itemExistsIgnoringCase(const QString &path);

// Whether `name` names exactly one item inside a folder: not empty, not "." or "..", no "/".
bool isSingleName(const QString &name);

// The last path component of a path (the folder's own name for a folder path).
QString lastPathComponent(const QString &path);

} // namespace MatterFileSupport
