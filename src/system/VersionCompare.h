#pragma once

#include <QString>

// Compares two versions as text with runs of digits compared by their value ("1.10" is newer than
// "1.9"); every other character compares literally, without locale. Negative when `a` is older than
// `b`, zero when they are the same, positive when `a` is newer.
int compareVersions(const QString &a, const QString &b);
