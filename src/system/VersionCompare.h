#pragma once

#include <QString>

// Orders two version texts: the numeric part in front ("1.10", "0.1.0") by its numbers, so that
// "1.10" is newer than "1.9" and "1.02" is "1.2"; then a version with a pre-release suffix after
// its numbers ("0.1.0-rc1", "2.0b1") is older than the same numbers without one, and two suffixes
// compare as text whose runs of digits compare by value ("rc2" before "rc10"), without locale;
// build information after "+" does not rank.
// Negative when `a` is older than `b`, zero when they are the same, positive when `a` is newer.
int compareVersions(const QString &a, const QString &b);
