#pragma once

#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// The names in a folder as the file system lists them (no sorting, no file-type look-ups), without
// "." and ".."; hidden names only when asked. Fails with the errno of the failed open or read.
tl::expected<QStringList, int> listDirectoryNames(const QString &folder, bool includeHidden);
