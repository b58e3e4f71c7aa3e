#pragma once

#include "intake/LabelConcept.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The text of a page read word by word, written out as the page is laid out: words that stand on
// one visual line make one line even when the page sets them in columns, a form's label is written
// with its value after a ":" whether the value stands to its right on the same line or directly
// below it within the label's column, and free text keeps its lines.
//
//   const QString text = PageLayout::text(words, {QStringLiteral("Occupation"), QStringLiteral("Sex")});
//
// A label is a stretch of words (a cell: words closer to each other than the gap between columns)
// whose text is one of the known labels, ignoring case and a trailing ":" or "-", or where a label
// stands (a value beside it or below it, or a ":" after it) one once recognition's misreading of a
// letter or two of its words is undone (LabelSpelling: "Dase of death"). A cell that is
// itself a label is never taken as a value, nor the cell beside a label that starts where a known
// label of a line nearby starts (a label of a table's column the labels do not name). A line that
// ends with a known label over its value heads a table: its labels take the values below them, row
// by row while the rows keep to its columns.
// A slight tilt of the page is measured from the words of each line the recogniser found and taken
// out before the words are put in lines. A number printed in a box whose edge was read as a "1"
// before its figures (narrower than its figures would be, measured by the other numbers on its
// line) is read without it.
namespace PageLayout {

// One recognised word and its box in the picture's pixels; `line` numbers the recogniser's own line
// of text the word belongs to (the same number for the words of one line). A `doubtful` word (read
// with little confidence) is written followed by RecordPatterns::kDoubtful, so that no value is
// taken from it while its letters still count for the kind of document.
struct Word
{
    QString text;
    QRectF box;
    int line = 0;
    bool doubtful = false;
};

// A word's letters and figures, case folded: the word as two readings of it are compared.
QString comparableWord(QStringView word);

// `words`, read from a picture of `picture`'s size, with each word that runs into the picture's
// edge made doubtful: the words that come within their line's height of the left or right side
// where two lines or more do so (the rest of a line, or of a word, may lie beyond: "28 SWAN VIEW"
// of "28 SWAN VIEW ROAD" in a photograph whose frame crosses the page), and a word that touches
// the top or the bottom (its letters cut across). Print keeps a margin from its paper's edge wider
// than that; words read there were cut off by the frame of a photograph, by the outline of the
// sheet flattened from it, or by a crooked scan's crop, and no value is taken from them.
void doubtWordsAtEdge(QList<Word> &words, QSizeF picture);

// The page's text, lines ended with "\n". A cell that none of `labels` names but one of `concepts`
// stands for is a label too, written as printed; a misread label is written as the label it was
// read as (a concept's wording with the misread words put right).
QString text(const QList<Word> &words, const QStringList &labels, const QList<LabelConcept> &concepts = {});

} // namespace PageLayout
