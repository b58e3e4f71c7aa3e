#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text counted as the user sees it: in grapheme clusters (an emoji, a letter with its accents, a
// CR LF pair each count once), never in UTF-16 code units.
namespace GraphemeText {

// The number of grapheme clusters of `text`.
qsizetype count(QStringView text);
// The first `limit` clusters of `text` (all of it when it has no more).
QString leading(QStringView text, qsizetype limit);
// The last `limit` clusters of `text` (all of it when it has no more).
QString trailing(QStringView text, qsizetype limit);
// The clusters of `text`, in order.
QStringList clusters(QStringView text);
// Whether the cluster is a digit: its first code point is numeric (any script, fractions too).
bool isDigit(QStringView cluster);
// Whether the cluster is an upper-case letter (any script).
bool isUpper(QStringView cluster);
// Whether the cluster is a letter or a digit.
bool isLetterOrDigit(QStringView cluster);

} // namespace GraphemeText
