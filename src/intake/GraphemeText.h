#pragma once

#include <QString>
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

} // namespace GraphemeText
