#include "intake/PageLayout.h"

#include "intake/LabelSpelling.h"
#include "intake/RecordPatterns.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Words further apart than this many word heights stand in different cells (columns) of a line.
constexpr double kCellGap = 1.0;
// Nor are words closer than this many letters' widths (of the line's words, letter for letter):
// the space of a typewriter's or a print-out's face is a whole letter wide, and wider than its
// letters are high once the room beside narrow letters is counted.
constexpr double kCellGapLetters = 1.6;
// The part of a letter's width a comma leaves blank in its room.
constexpr double kCommaRoom = 0.6;
// Groups of figures no further apart than this many of their figures' widths are one number printed
// in groups ("447 120 993"), though a print-out's face spaces them as wide as cells stand apart.
constexpr double kFigureGroupGap = 1.8;
// Lines whose middles are closer than this many word heights are one line of the page.
constexpr double kSameLine = 0.5;
// A value below its label starts within this many word heights of the label's left edge.
constexpr double kColumnSlack = 1.0;
// A value below its label stands at most this many word heights under it; below a table's heading,
// whose ruled cells are padded about their words, a little further.
constexpr double kFurthestBelow = 3.5;
constexpr double kFurthestBelowHeading = 4.5;
// A value below its label may be set in type this many times the label's size.
constexpr double kLargerValue = 2.0;
// Captions at most this part of the size of the line under them are in small print over values.
constexpr double kSmallCaption = 0.8;
// Captions of one form differ in size by at most this part of one's.
constexpr double kCaptionSizes = 0.15;
// The next line of a value that runs on stands at most this many word heights under it.
constexpr double kFurthestRunOn = 3.0;
// A column of a table reaches this many lines above and below a line.
constexpr qsizetype kColumnReach = 4;
// Tilts beyond this slope are not a scan's slight tilt; words are then taken as they stand.
const double kLargestSlope = std::tan(5.0 * M_PI / 180.0);

// A cell's text without the marks a scan leaves at its ends (rules of a table read as "|", specks
// read as "." or "‘").
QString trimmedMarks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto mark = [](QChar c) {
        return !c.isLetterOrNumber() && c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('$')
            && c != QLatin1Char('&') && c != QChar(RecordPatterns::kDoubtful);
    };
    while (start < end && mark(text.at(start)))
        ++start;
    // A closing full stop after a word is kept out too; one after an abbreviation ("No.") does no harm.
    while (end > start && mark(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

struct Cell
{
    QString text;
    double left = 0;
    double right = 0;
    bool label = false;
    bool taken = false;
    QString labelText; // the known label it is, as given
    // Starts where a known label of a line nearby starts: a label of a table's column, known or not.
    bool inLabelColumn = false;
    double height = 0; // its tallest word's: the size of its type
};

struct Row
{
    double middle = 0;
    double height = 0;
    QList<Cell> cells;
};

// A word with its box turned level.
struct LevelWord
{
    QString text;
    double left = 0;
    double right = 0;
    double middle = 0;
    double height = 0;
    int line = 0;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The page's tilt as a slope: the median slope of the recogniser's lines that run far enough to
// measure it.
double tilt(const QList<PageLayout::Word> &words, double wordHeight)
{
    QHash<int, QList<const PageLayout::Word *>> lines;
    for (const PageLayout::Word &word : words)
        lines[word.line].append(&word);
    QList<double> slopes;
    for (const QList<const PageLayout::Word *> &line : std::as_const(lines)) {
        if (line.size() < 2)
            continue;
        const auto [first, last] = std::minmax_element(line.cbegin(), line.cend(), [](const auto *a, const auto *b) {
            return a->box.center().x() < b->box.center().x();
        });
        const double run = (*last)->box.center().x() - (*first)->box.center().x();
        if (run < 4 * wordHeight)
            continue;
        slopes.append(((*last)->box.center().y() - (*first)->box.center().y()) / run);
    }
    const double slope = median(slopes);
    return std::abs(slope) <= kLargestSlope ? slope : 0.0;
}

// The labels a page's cells are known by.
struct KnownLabels
{
    QHash<QString, QString> byKey; // the labels as given, by their compactKey()
    QList<RecordPatterns::LabelWords> byWords;
    QSet<QString> vocabulary; // the words of the labels, folded
    QList<LabelConcept> concepts;
    LabelSpelling spelling; // the words of the labels and of the concepts

    KnownLabels(const QStringList &labels, const QList<LabelConcept> &givenConcepts)
        : byWords(RecordPatterns::labelsByWords(labels)), concepts(givenConcepts),
          spelling(spellingWords(labels, givenConcepts))
    {
        for (const QString &label : labels) {
            if (const QString key = RecordPatterns::compactKey(label); !key.isEmpty())
                byKey.insert(key, label);
        }
        for (const RecordPatterns::LabelWords &label : std::as_const(byWords))
            vocabulary.unite(label.words);
    }

    static QStringList spellingWords(const QStringList &labels, const QList<LabelConcept> &concepts)
    {
        QStringList words = labels;
        for (const LabelConcept &each : concepts)
            words.append(each.words());
        return words;
    }

    // The label `text` is written with when it is a known label (as given), one printed in other
    // words (the label it stands for), or one a concept stands for (as printed); none otherwise.
    std::optional<QString> labelOf(const QString &text) const
    {
        if (const auto known = byKey.constFind(RecordPatterns::compactKey(text)); known != byKey.constEnd())
            return *known;
        if (std::optional<QString> other = RecordPatterns::labelInOtherWords(text, byWords, vocabulary))
            return other;
        // Each kind's record knows the concepts of its own labels: the label stays as printed.
        if (std::any_of(concepts.cbegin(), concepts.cend(),
                        [&text](const LabelConcept &each) { return each.matches(text); }))
            return RecordPatterns::bareLabel(text);
        return std::nullopt;
    }
};

// Words of a misread label of one word run at least this many letters (folded): a shorter one is
// as likely a name or another word a letter away ("Dale", "Mane"), unless a ":" follows it.
constexpr qsizetype kShortestMisreadWord = 7;

// The label `text` is written with once recognition's misreading of its words is undone
// (LabelSpelling). A label of one word only before a ":" (`beforeColon`), or a long one that is
// one of the labels as given.
std::optional<QString> misreadLabel(const QString &text, const KnownLabels &labels, bool beforeColon)
{
    static const QRegularExpression apart(QStringLiteral("[^\\p{L}\\d]+"));
    const QStringList printed = RecordPatterns::bareLabel(text).split(apart, Qt::SkipEmptyParts);
    if (printed.isEmpty() || printed.size() > RecordPatterns::kLongestLabel)
        return std::nullopt;
    const bool alone = !beforeColon && printed.size() == 1;
    if (alone && RecordPatterns::compactKey(printed.front()).size() < kShortestMisreadWord)
        return std::nullopt;
    const std::optional<LabelSpelling::Reading> corrected = labels.spelling.corrected(text);
    if (!corrected)
        return std::nullopt;
    // Each word read as another is one of the words of the label found, not a word a label in other
    // words or a concept lets stand beside its own ("Witness name" read as "Illness name" is no "Name").
    const auto all = [&corrected](const auto &owned) {
        return std::all_of(corrected->words.cbegin(), corrected->words.cend(), owned);
    };
    if (const auto known = labels.byKey.constFind(RecordPatterns::compactKey(corrected->text));
        known != labels.byKey.constEnd())
        return *known;
    if (alone)
        return std::nullopt;
    if (const std::optional<QString> other =
            RecordPatterns::labelInOtherWords(corrected->text, labels.byWords, labels.vocabulary)) {
        const QStringList words = RecordPatterns::labelWords(*other);
        if (all([&words](const QString &word) { return words.contains(RecordPatterns::compactKey(word)); }))
            return other;
        return std::nullopt;
    }
    const bool conceptual =
        std::any_of(labels.concepts.cbegin(), labels.concepts.cend(), [&](const LabelConcept &each) {
            return each.matches(corrected->text) && all([&each](const QString &word) { return each.owns(word); });
        });
    return conceptual ? std::optional<QString>(RecordPatterns::bareLabel(corrected->text)) : std::nullopt;
}

QList<Row> rows(const QList<PageLayout::Word> &words, const KnownLabels &labels)
{
    QList<double> heights;
    for (const PageLayout::Word &word : words)
        heights.append(word.box.height());
    const double wordHeight = std::max(1.0, median(heights));
    const double slope = tilt(words, wordHeight);

    // Turned level about the page's origin (small angles: a shear is enough).
    QList<LevelWord> level;
    for (const PageLayout::Word &word : words) {
        const QPointF middle = word.box.center();
        const double shift = slope * middle.y();
        level.append({word.text, word.box.left() + shift, word.box.right() + shift, middle.y() - slope * middle.x(),
                      word.box.height(), word.line});
    }

    // The recogniser's lines, each kept whole, put in the page's lines by their middles.
    QHash<int, QList<LevelWord>> byLine;
    for (const LevelWord &word : level)
        byLine[word.line].append(word);
    QList<QList<LevelWord>> lines = byLine.values();
    const auto middleOf = [](const QList<LevelWord> &line) {
        double sum = 0;
        for (const LevelWord &word : line)
            sum += word.middle;
        return sum / double(line.size());
    };
    std::sort(lines.begin(), lines.end(),
              [&middleOf](const auto &a, const auto &b) { return middleOf(a) < middleOf(b); });

    QList<QList<LevelWord>> pageLines;
    QList<double> pageMiddles;
    for (const QList<LevelWord> &line : lines) {
        const double middle = middleOf(line);
        bool placed = false;
        if (!pageLines.isEmpty() && std::abs(middle - pageMiddles.back()) <= kSameLine * wordHeight) {
            // Joined only when the two do not overlap side by side (else they are lines set close).
            const bool overlaps = std::any_of(line.cbegin(), line.cend(), [&pageLines](const LevelWord &word) {
                return std::any_of(pageLines.back().cbegin(), pageLines.back().cend(), [&word](const LevelWord &other) {
                    return word.left < other.right && other.left < word.right;
                });
            });
            if (!overlaps) {
                const double count = double(pageLines.back().size());
                pageMiddles.back() =
                    (pageMiddles.back() * count + middle * double(line.size())) / (count + double(line.size()));
                pageLines.back().append(line);
                placed = true;
            }
        }
        if (!placed) {
            pageLines.append(line);
            pageMiddles.append(middle);
        }
    }

    QList<Row> result;
    for (qsizetype index = 0; index < pageLines.size(); ++index) {
        QList<LevelWord> line = pageLines.at(index);
        std::sort(line.begin(), line.end(), [](const LevelWord &a, const LevelWord &b) { return a.left < b.left; });
        QList<double> lineHeights;
        for (const LevelWord &word : line)
            lineHeights.append(word.height);
        QList<double> letterWidths;
        for (const LevelWord &word : line) {
            const auto letters = std::count_if(word.text.cbegin(), word.text.cend(),
                                               [](QChar c) { return c != QChar(RecordPatterns::kDoubtful); });
            if (letters >= 3)
                letterWidths.append((word.right - word.left) / double(letters));
        }
        Row row;
        row.middle = pageMiddles.at(index);
        row.height = std::max(1.0, median(lineHeights));
        const double cellGap =
            std::max(kCellGap * row.height, letterWidths.isEmpty() ? 0.0 : kCellGapLetters * median(letterWidths));
        static const QRegularExpression figureGroup(QStringLiteral("^\\d{2,4}$"));
        // A comma inks a sliver of its letter's room: in a face whose letters are all one width, the
        // space after it looks wider by the rest ("UNIT 12, 111 IRONBARK ROAD").
        const double afterComma = letterWidths.isEmpty() ? 0.0 : kCommaRoom * median(letterWidths);
        const LevelWord *previous = nullptr;
        for (const LevelWord &word : line) {
            const bool comma = previous && previous->text.endsWith(QLatin1Char(','));
            const double gap =
                word.left - (row.cells.isEmpty() ? word.left : row.cells.back().right) - (comma ? afterComma : 0.0);
            const bool grouped = previous && figureGroup.match(previous->text).hasMatch()
                && figureGroup.match(word.text).hasMatch()
                && gap <= kFigureGroupGap * (word.right - word.left) / double(word.text.size());
            previous = &word;
            if (!row.cells.isEmpty() && (gap <= cellGap || grouped)) {
                row.cells.back().text += QLatin1Char(' ') + word.text;
                row.cells.back().right = std::max(row.cells.back().right, word.right);
                row.cells.back().height = std::max(row.cells.back().height, word.height);
            } else {
                row.cells.append({word.text, word.left, word.right, false, false, {}, false, word.height});
            }
        }
        for (Cell &cell : row.cells) {
            if (const std::optional<QString> label = labels.labelOf(cell.text)) {
                cell.label = true;
                cell.labelText = *label;
            } else if (const qsizetype colon = cell.text.indexOf(QLatin1Char(':')); colon > 0) {
                // A label printed in other words, or misread, and its value read as one cell: the
                // known label is written for it.
                const QString value = cell.text.sliced(colon + 1).trimmed();
                const QString before = cell.text.first(colon + 1);
                if (!value.isEmpty() && !labels.byKey.contains(RecordPatterns::compactKey(before))) {
                    if (const std::optional<QString> named =
                            RecordPatterns::labelInOtherWords(before, labels.byWords, labels.vocabulary))
                        cell.text = *named + QStringLiteral(": ") + value;
                    else if (const std::optional<QString> misread = misreadLabel(before, labels, true))
                        cell.text = *misread + QStringLiteral(": ") + value;
                }
            }
        }
        result.append(row);
    }
    return result;
}

struct Place
{
    qsizetype row = -1;
    qsizetype cell = -1;
};

// The value directly below the label at `at`: in the first line below that has a cell starting
// under the label, that cell, unless it is a label itself or runs on under the next cell of the
// label's line (a value that reaches into the next column was read together with that column's).
// Nor is a cell in the label's small print over a value in larger type under it, with no figure (a
// caption holds none): that is the caption of the next box (one the reader may not know), and the
// label's box is empty.
std::optional<Place> valueBelow(const QList<Row> &rows, Place at, double furthest = kFurthestBelow,
                                bool captionsKnown = false)
{
    const Row &labelRow = rows.at(at.row);
    const Cell &label = labelRow.cells.at(at.cell);
    const double slack = kColumnSlack * labelRow.height;
    for (qsizetype index = at.row + 1; index < rows.size(); ++index) {
        const Row &row = rows.at(index);
        // A label in small print over a value in larger type (a box's caption at its top-left) stands
        // as far above it as the value's size sets, up to twice the label's.
        const double size = std::clamp(row.height, labelRow.height, kLargerValue * labelRow.height);
        if (row.middle - labelRow.middle > furthest * size)
            return std::nullopt;
        std::optional<qsizetype> under;
        double nearest = std::numeric_limits<double>::max();
        for (qsizetype cell = 0; cell < row.cells.size(); ++cell) {
            const Cell &candidate = row.cells.at(cell);
            const bool startsUnder = std::abs(candidate.left - label.left) <= slack
                || (candidate.left >= label.left - slack && candidate.left < label.right);
            if (startsUnder && std::abs(candidate.left - label.left) < nearest) {
                nearest = std::abs(candidate.left - label.left);
                under = cell;
            }
        }
        if (!under)
            continue;
        const Cell &found = row.cells.at(*under);
        const bool intoNextColumn =
            at.cell + 1 < labelRow.cells.size() && found.right > labelRow.cells.at(at.cell + 1).left - slack;
        if (found.label || found.taken || intoNextColumn)
            return std::nullopt;
        const bool figures = std::any_of(found.text.cbegin(), found.text.cend(), [](QChar c) { return c.isDigit(); });
        if (!captionsKnown && !figures && std::abs(found.height - label.height) <= kCaptionSizes * label.height) {
            if (const std::optional<Place> next = valueBelow(rows, {index, *under}, furthest, true);
                next && found.height <= kSmallCaption * rows.at(next->row).cells.at(next->cell).height)
                return std::nullopt;
        }
        return Place{index, *under};
    }
    return std::nullopt;
}

// Whether the cell beside the label at `at` is another box's caption rather than the label's value:
// a grid of boxes, each captioned in small print at its top, sets its captions side by side over
// their values in larger type. The label has a value below it, the cell beside it has one on the
// same line, and that cell holds no figure (a value beside its label often does; a caption none).
bool captionBeside(const QList<Row> &rows, Place at)
{
    const Row &labelRow = rows.at(at.row);
    const Cell &beside = labelRow.cells.at(at.cell + 1);
    if (std::any_of(beside.text.cbegin(), beside.text.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    const std::optional<Place> below = valueBelow(rows, at);
    const std::optional<Place> besideBelow = valueBelow(rows, {at.row, at.cell + 1});
    if (!below || !besideBelow || besideBelow->row != below->row)
        return false;
    // Both in small print over what stands under them: a value beside its label is in the value's type.
    const auto smallOver = [&rows](const Cell &caption, Place value) {
        return caption.height <= kSmallCaption * rows.at(value.row).cells.at(value.cell).height;
    };
    return smallOver(labelRow.cells.at(at.cell), *below) && smallOver(beside, *besideBelow);
}

// Cells that are labels once recognition's misreading of their words is undone, where a label
// stands: with a cell beside it that is no label, or a value below it.
void readMisreadLabels(QList<Row> &page, const KnownLabels &labels)
{
    for (qsizetype index = 0; index < page.size(); ++index) {
        const QList<Cell> &cells = page.at(index).cells;
        for (qsizetype cell = 0; cell < cells.size(); ++cell) {
            if (cells.at(cell).label)
                continue;
            const std::optional<QString> label = misreadLabel(cells.at(cell).text, labels, false);
            if (!label)
                continue;
            const bool beside = cell + 1 < cells.size() && !cells.at(cell + 1).label;
            if (beside || valueBelow(page, {index, cell})) {
                Cell &found = page[index].cells[cell];
                found.label = true;
                found.labelText = *label;
            }
        }
    }
}

// The captions of boxes under a label's box that valueBelow() finds no value of it are labels, known
// or not, written as printed: the value under each is its own, and the empty box's label takes none.
void readCaptionsUnderLabels(QList<Row> &page)
{
    for (qsizetype index = 0; index < page.size(); ++index) {
        for (qsizetype cell = 0; cell < page.at(index).cells.size(); ++cell) {
            if (!page.at(index).cells.at(cell).label)
                continue;
            const std::optional<Place> under = valueBelow(page, {index, cell}, kFurthestBelow, true);
            if (!under || valueBelow(page, {index, cell}))
                continue;
            Cell &caption = page[under->row].cells[under->cell];
            caption.label = true;
            caption.labelText = trimmedMarks(caption.text);
        }
    }
}

// The cell on the line after the value's that carries the value on (the rest of an address): it
// starts where the value starts, and nothing stands between the label and it on its line.
std::optional<Place> continuation(const QList<Row> &rows, Place label, Place value)
{
    const qsizetype next = value.row + 1;
    if (next >= rows.size())
        return std::nullopt;
    const Row &valueRow = rows.at(value.row);
    const Row &row = rows.at(next);
    if (row.middle - valueRow.middle > kFurthestRunOn * valueRow.height)
        return std::nullopt;
    const Cell &start = valueRow.cells.at(value.cell);
    const double labelLeft = rows.at(label.row).cells.at(label.cell).left;
    const double slack = kColumnSlack * valueRow.height;
    // A line of a paragraph that runs across where the next column of the value's line starts is
    // text under the columns, no value's next line.
    if (value.cell + 1 < valueRow.cells.size()) {
        const double nextColumn = valueRow.cells.at(value.cell + 1).left;
        if (std::any_of(row.cells.cbegin(), row.cells.cend(), [nextColumn, slack](const Cell &cell) {
                return cell.left < nextColumn - slack && cell.right > nextColumn + slack;
            }))
            return std::nullopt;
    }
    for (qsizetype cell = 0; cell < row.cells.size(); ++cell) {
        const Cell &candidate = row.cells.at(cell);
        if (candidate.right > labelLeft - slack && candidate.left < start.left - slack)
            return std::nullopt; // something of the column's own stands before it: another pair
        if (std::abs(candidate.left - start.left) <= slack)
            return candidate.label || candidate.taken ? std::nullopt : std::optional<Place>(Place{next, cell});
    }
    return std::nullopt;
}

// Whether the line at `index` heads a table: its labels stand side by side over their values. Its
// last cell is a known label with a value below it (a form that sets its values beside its labels
// ends a line with a value), on a line that holds no known label.
bool headingRow(const QList<Row> &rows, qsizetype index)
{
    const QList<Cell> &cells = rows.at(index).cells;
    if (cells.size() < 2)
        return false;
    const auto noLabel = [&rows](qsizetype row) {
        return std::none_of(rows.at(row).cells.cbegin(), rows.at(row).cells.cend(),
                            [](const Cell &cell) { return cell.label; });
    };
    if (cells.back().label) {
        const std::optional<Place> below = valueBelow(rows, {index, cells.size() - 1}, kFurthestBelowHeading);
        return below && noLabel(below->row);
    }
    // Or its labels, two known at least and side by side, stand over a line of values that has a
    // value under each of its cells, the ones no label names among them (a grid of boxes, each
    // captioned at its top). A line of pairs is none: a cell between two labels is the first's value,
    // and a heading holds no figures.
    // A speck or a box's edge read as a doubtful mark beside a label is no cell of the heading.
    const auto mark = [](const Cell &cell) {
        return std::none_of(cell.text.cbegin(), cell.text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    const auto first = std::find_if(cells.cbegin(), cells.cend(), [](const Cell &cell) { return cell.label; });
    const auto last = std::find_if(cells.crbegin(), cells.crend(), [](const Cell &cell) { return cell.label; });
    if (first == cells.cend() || first == last.base() - 1
        || std::any_of(first, last.base(), [&mark](const Cell &cell) { return !cell.label && !mark(cell); })
        || std::any_of(cells.cbegin(), cells.cend(), [](const Cell &cell) {
               return std::any_of(cell.text.cbegin(), cell.text.cend(), [](QChar c) { return c.isDigit(); });
           }))
        return false;
    std::optional<qsizetype> valuesRow;
    for (qsizetype cell = 0; cell < cells.size(); ++cell) {
        if (mark(cells.at(cell)))
            continue;
        const std::optional<Place> below = valueBelow(rows, {index, cell}, kFurthestBelowHeading);
        if (!below || (valuesRow && *valuesRow != below->row))
            return false;
        valuesRow = below->row;
    }
    return valuesRow && noLabel(*valuesRow);
}

// A table's lines after its heading keep to its columns: each stands at most this many times the
// distance between the heading and the first line of values under the line before it (a wider gap
// ends the table), and is set in type at least this part of the first line's size (captions in small
// print over the next line of a grid of boxes are no line of a table).
constexpr double kTableLineSpacing = 1.5;
constexpr double kTableTypeSize = 0.8;

// A table under the heading at `heading`: its rows in order, each the places of its cells by the
// heading's columns (a cell that runs on over the next lines adds its lines to its column). A row
// starts with a cell in the first column and a cell of another column; any other line carries the
// row above on (the rest of an address, a name set over two lines). The table ends at a gap wider
// than its lines are set apart, at a line that holds a label, a cell before the first column or a
// cell running into the next column (a paragraph under the table), or at a line in smaller type.
// Empty unless the heading has two rows or more under it: a heading over one row of values is read
// label by label.
struct Table
{
    QList<qsizetype> headings; // the heading's cells that head its columns
    QList<QList<QList<Place>>> rows;
};

Table tableRows(const QList<Row> &page, qsizetype heading)
{
    const Row &head = page.at(heading);
    const double slack = kColumnSlack * head.height;
    Table table;
    QList<double> lefts;
    for (qsizetype cell = 0; cell < head.cells.size(); ++cell) {
        // A speck or a box's edge read as a mark heads no column.
        const QString &text = head.cells.at(cell).text;
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); })) {
            table.headings.append(cell);
            lefts.append(head.cells.at(cell).left);
        }
    }
    const auto columnOf = [&lefts, slack](const Cell &cell) -> qsizetype {
        qsizetype column = -1;
        for (qsizetype each = 0; each < lefts.size(); ++each) {
            if (cell.left >= lefts.at(each) - slack)
                column = each;
        }
        return column;
    };
    QList<QList<QList<Place>>> &rows = table.rows;
    double pitch = 0;
    double firstSize = 0;
    double lastMiddle = head.middle;
    for (qsizetype index = heading + 1; index < page.size(); ++index) {
        const Row &row = page.at(index);
        const double gap = row.middle - lastMiddle;
        if (rows.isEmpty() ? gap > kFurthestBelowHeading * head.height : gap > kTableLineSpacing * pitch)
            break;
        if (!rows.isEmpty() && row.height < kTableTypeSize * firstSize)
            break;
        QList<QList<Place>> columns(lefts.size());
        bool fits = !row.cells.isEmpty();
        for (qsizetype cell = 0; cell < row.cells.size() && fits; ++cell) {
            const Cell &candidate = row.cells.at(cell);
            const qsizetype column = columnOf(candidate);
            fits = column >= 0 && !candidate.label && !candidate.taken
                && (column + 1 >= lefts.size() || candidate.right <= lefts.at(column + 1) + slack);
            if (fits)
                columns[column].append(Place{index, cell});
        }
        if (!fits)
            break;
        const auto filled =
            std::count_if(columns.cbegin(), columns.cend(), [](const auto &each) { return !each.isEmpty(); });
        const bool first = !columns.front().isEmpty();
        const bool newRow = rows.isEmpty() || (first && filled > 1);
        if (newRow) {
            if (rows.isEmpty()) {
                pitch = gap;
                firstSize = row.height;
            }
            rows.append(columns);
        } else {
            for (qsizetype column = 0; column < columns.size(); ++column)
                rows.back()[column].append(columns.at(column));
        }
        lastMiddle = row.middle;
    }
    if (rows.size() < 2 || lefts.size() < 2)
        return {};
    return table;
}

// Whether the cell at `at` stands beside a known label that has another known label over it or under
// it (the next line of a column of labels, each with its value beside it): that cell is the label's
// value.
bool besideStackedLabel(const QList<Row> &rows, Place at)
{
    if (at.cell == 0 || !rows.at(at.row).cells.at(at.cell - 1).label)
        return false;
    const Cell &label = rows.at(at.row).cells.at(at.cell - 1);
    const double slack = kColumnSlack * rows.at(at.row).height;
    // The nearest cell of the label's column on the lines after (or before) the label's.
    const auto nearest = [&rows, &label, slack](qsizetype from, qsizetype step) -> const Cell * {
        for (qsizetype index = from; index >= 0 && index < rows.size(); index += step) {
            for (const Cell &other : rows.at(index).cells) {
                if (std::abs(other.left - label.left) <= slack)
                    return &other;
            }
        }
        return nullptr;
    };
    const Cell *under = nearest(at.row + 1, 1);
    const Cell *over = nearest(at.row - 1, -1);
    return (under && under->label) || (over && over->label);
}

// A cell that starts where a known label of a line nearby starts stands in a column of labels, unless
// that label heads a table's column above it: what stands under a table's heading is its values. Nor
// does a table's heading below make a column of labels of the values beside a column of labels.
void markLabelColumns(QList<Row> &result)
{
    QList<bool> headings;
    for (qsizetype index = 0; index < result.size(); ++index)
        headings.append(headingRow(result, index));
    for (qsizetype index = 0; index < result.size(); ++index) {
        const double slack = kColumnSlack * result.at(index).height;
        for (qsizetype at = 0; at < result.at(index).cells.size(); ++at) {
            Cell &cell = result[index].cells[at];
            const bool pairValue = besideStackedLabel(result, {index, at});
            for (qsizetype other = std::max<qsizetype>(0, index - kColumnReach);
                 other < std::min(result.size(), index + kColumnReach + 1) && !cell.inLabelColumn; ++other) {
                cell.inLabelColumn = other != index && !(other < index && headings.at(other))
                    && !(other > index && headings.at(other) && pairValue)
                    && std::any_of(result.at(other).cells.cbegin(), result.at(other).cells.cend(),
                                   [&cell, slack](const Cell &known) {
                                       return known.label && std::abs(known.left - cell.left) <= slack;
                                   });
            }
        }
    }
}

// The next line of a value after it: on its own line, or on the value's own where it starts with a
// small letter, in the middle of the value's phrase ("Retired electrical" over "engineer").
void appendLine(QStringList &out, const QString &line)
{
    if (!out.isEmpty() && !line.isEmpty() && line.front().isLower())
        out.last() += QLatin1Char(' ') + line;
    else
        out.append(line);
}

// The table under the heading at `heading`, row by row: each value under a label written after it,
// the lines it runs on over after it, and the row's values under columns no label names on a line
// after its labels' (as one row under a heading is written). The heading's own cells no label names
// come first.
void writeTable(QList<Row> &page, qsizetype heading, const Table &table, QStringList &out)
{
    QList<Cell> &head = page[heading].cells;
    for (Cell &cell : head) {
        if (!cell.label && !cell.taken)
            out.append(cell.text);
        cell.taken = true;
    }
    for (const QList<QList<Place>> &row : table.rows) {
        QStringList unnamed;
        for (qsizetype column = 0; column < row.size(); ++column) {
            QStringList lines;
            for (const Place &place : row.at(column)) {
                Cell &cell = page[place.row].cells[place.cell];
                cell.taken = true;
                if (const QString text = trimmedMarks(cell.text); !text.isEmpty())
                    lines.append(text);
            }
            if (lines.isEmpty())
                continue;
            const Cell &label = head.at(table.headings.at(column));
            if (!label.label) {
                unnamed.append(lines);
                continue;
            }
            out.append(label.labelText + QStringLiteral(": ") + lines.front());
            for (const QString &line : lines.sliced(1))
                appendLine(out, line);
        }
        if (!unnamed.isEmpty())
            out.append(unnamed.join(QLatin1Char(' ')));
    }
}

} // namespace

namespace {

// How much lower than its line's usual word, at most, a doubtful word is that is a row of leader dots
// (read as "woetcenncecnscneon"), and how many times as wide as it is high at least.
constexpr double kFlattestWord = 0.5;
constexpr double kLeaderWidthToHeight = 4.0;

// A row of leader dots or underscores between a label and its value, which recognition reads as a
// doubtful run of small letters: a word of only thin letters, most of them "n", "m", "r" or "i"
// ("nnnnmnnniinmene", "sssecees"), or a long word of small letters two of which make most of it
// ("sseesseseeseeseeseee", "cecesseseseseseesesessseesesseeaseaeeee"): no word is made so. Or a
// doubtful word far flatter than its line's usual word (`usualHeight`, the middle height of the
// line's words) and many times as wide: dots stand no higher than a full stop.
bool leaderDots(const PageLayout::Word &word, double usualHeight)
{
    if (word.doubtful && word.box.height() < usualHeight * kFlattestWord
        && word.box.width() > word.box.height() * kLeaderWidthToHeight)
        return true;
    static const QString thin = QStringLiteral("nmriuesco.,:;'`_-\u2026");
    static const QString small = QStringLiteral("nmriuescoatv.,:;'`_-\u2026");
    static const QString narrowest = QStringLiteral("nmri");
    const QString text = word.text.trimmed();
    if (!word.doubtful || text.size() < 5)
        return false;
    const auto only = [&text](const QString &letters) {
        return std::all_of(text.cbegin(), text.cend(), [&letters](QChar c) { return letters.contains(c); });
    };
    if (only(thin)) {
        const auto narrow = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return narrowest.contains(c); });
        if (narrow * 5 >= text.size() * 3)
            return true;
    }
    if (text.size() < 12 || !only(small))
        return false;
    QHash<QChar, int> counts;
    for (const QChar c : text)
        ++counts[c];
    QList<int> most = counts.values();
    std::sort(most.begin(), most.end(), std::greater<>());
    return (most.at(0) + (most.size() > 1 ? most.at(1) : 0)) * 10 >= text.size() * 7;
}

// Leader marks recognition reads glued to the label's last word ("DEATH......-.--", "AGE.....+..")
// when a typewriter's dots run on from it: this many of them at least.
constexpr qsizetype kShortestLeaderTail = 4;

// A word without the leader marks glued to its end: its letters alone stay the label's word. A word of
// marks alone, or with fewer of them than a leader's, is left as read ("No.", "etc.", "1.5").
QString withoutLeaderTail(const QString &text)
{
    static const QString leaders = QStringLiteral(".,:-+=~>_\u2026\u00B7");
    qsizetype end = text.size();
    while (end > 0 && leaders.contains(text.at(end - 1)))
        --end;
    if (text.size() - end < kShortestLeaderTail || end == 0 || !text.at(end - 1).isLetter())
        return text;
    return text.first(end);
}

// Words whose heights differ by at most this part of one's are set in one size.
constexpr double kSameSize = 0.15;

// A number's figures are as wide as each other in the faces documents are printed in. A word of
// figures that starts with a "1" and is narrower than its figures would be, measured by the other
// numbers of its line set in its size, starts with the edge of the box it is printed in, read as a
// "1": the edge goes. Lines with no other such number of three figures or more are left as read.
// A word's box holds its ink, and a "1" inks less of its room than other figures: half a figure is
// allowed for one at either end.

QString withoutBoxEdge(const PageLayout::Word &word, const QList<PageLayout::Word> &words)
{
    const auto figures = [](const QString &text) {
        return text.size() >= 3 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    };
    const QString text = word.text.trimmed();
    if (!figures(text) || text.front() != QLatin1Char('1'))
        return word.text;
    QList<double> widths;
    for (const PageLayout::Word &other : words) {
        const QString otherText = other.text.trimmed();
        if (&other != &word && other.line == word.line && figures(otherText) && !other.doubtful
            && otherText.front() != QLatin1Char('1')
            && std::abs(other.box.height() - word.box.height()) <= kSameSize * word.box.height())
            widths.append(other.box.width() / double(otherText.size()));
    }
    if (widths.isEmpty())
        return word.text;
    const double ends = text.back() == QLatin1Char('1') ? 1.0 : 0.5;
    return word.box.width() < (double(text.size()) - ends) * median(widths) ? text.sliced(1) : word.text;
}

// The usual height of the words of each of the recogniser's lines (the median), by line.
QHash<int, double> usualLineHeights(const QList<PageLayout::Word> &words)
{
    QHash<int, QList<double>> heights;
    for (const PageLayout::Word &word : words)
        heights[word.line].append(word.box.height());
    QHash<int, double> usual;
    for (auto line = heights.cbegin(); line != heights.cend(); ++line)
        usual.insert(line.key(), median(line.value()));
    return usual;
}

} // namespace

QString PageLayout::comparableWord(QStringView word)
{
    QString kept;
    for (const QChar c : word) {
        if (c.isLetterOrNumber())
            kept.append(c.toCaseFolded());
    }
    return kept;
}

void PageLayout::doubtWordsAtEdge(QList<Word> &words, QSizeF picture)
{
    // A letter cut across by the top or bottom ends on the picture's last row; a whole line beside
    // it keeps a little paper below its letters.
    constexpr double kCutRows = 2.0;
    // Lines that run into a side for it to have cut them: an edge across a page crosses line after
    // line, where a letterhead set wider than the text under it may come as near the side alone.
    constexpr qsizetype kFewestCutLines = 2;
    const QHash<int, double> lineHeight = usualLineHeights(words);
    const auto atLeft = [&lineHeight](const Word &word) { return word.box.left() < lineHeight.value(word.line); };
    const auto atRight = [&lineHeight, &picture](const Word &word) {
        return word.box.right() > picture.width() - lineHeight.value(word.line);
    };
    const auto cutSide = [&words](const auto &atSide) {
        QSet<int> lines;
        for (const Word &word : words) {
            if (atSide(word))
                lines.insert(word.line);
        }
        return lines.size() >= kFewestCutLines;
    };
    const bool leftCut = cutSide(atLeft);
    const bool rightCut = cutSide(atRight);
    for (Word &word : words) {
        word.doubtful = word.doubtful || (leftCut && atLeft(word)) || (rightCut && atRight(word))
            || word.box.top() < kCutRows || word.box.bottom() > picture.height() - kCutRows;
    }
}

QString PageLayout::text(const QList<Word> &words, const QStringList &labels, const QList<LabelConcept> &concepts)
{
    const QHash<int, double> usualHeight = usualLineHeights(words);
    QList<Word> read;
    for (const Word &word : words) {
        if (leaderDots(word, usualHeight.value(word.line)))
            continue;
        // Marks with no letter or digit are specks and the rules of tables, except "|", which
        // stands for a lone "I" as often as for a rule, and "/", which sets a label's translation
        // apart ("Surname / Nom").
        const QString whole = withoutBoxEdge(word, words).trimmed();
        const QString text = withoutLeaderTail(whole);
        const bool mark = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); })
            && text != QLatin1String("|") && text != QLatin1String("&") && text != QLatin1String("/");
        if (text.isEmpty() || mark || word.box.width() <= 0 || word.box.height() <= 0)
            continue;
        // A word that loses a leader's marks keeps the room of its letters alone, as many of the
        // word's as it keeps, and is doubted no more: recognition doubts the marks, not the letters.
        QRectF box = word.box;
        bool doubtful = word.doubtful;
        if (text.size() < whole.size()) {
            box.setWidth(box.width() * double(text.size()) / double(whole.size()));
            doubtful = false;
        }
        read.append({doubtful ? text + QChar(RecordPatterns::kDoubtful) : text, box, word.line, false});
    }
    if (read.isEmpty())
        return {};
    const KnownLabels known(labels, concepts);
    QList<Row> page = rows(read, known);
    readMisreadLabels(page, known);
    readCaptionsUnderLabels(page);
    markLabelColumns(page);

    QStringList out;
    for (qsizetype index = 0; index < page.size(); ++index) {
        const bool form = std::any_of(page.at(index).cells.cbegin(), page.at(index).cells.cend(),
                                      [](const Cell &cell) { return cell.label; });
        const bool heading = headingRow(page, index);
        if (heading) {
            if (const Table table = tableRows(page, index); !table.rows.isEmpty()) {
                writeTable(page, index, table, out);
                continue;
            }
        }
        QStringList free;
        const auto flushFree = [&out, &free] {
            if (!free.isEmpty())
                out.append(free.join(QLatin1Char(' ')));
            free.clear();
        };
        for (qsizetype cell = 0; cell < page.at(index).cells.size(); ++cell) {
            Cell &current = page[index].cells[cell];
            if (current.taken)
                continue;
            if (!current.label) {
                // Free text keeps its line; on a line of a form each cell stands alone.
                free.append(current.text);
                if (form)
                    flushFree();
                continue;
            }
            flushFree();
            current.taken = true;
            // The value beside the label, unless the cell beside it is a label itself (known, or
            // standing in a column of labels) or the line is a table's heading; else the value below.
            std::optional<Place> value;
            if (const qsizetype next = cell + 1; !heading && next < page.at(index).cells.size()
                && !page.at(index).cells.at(next).label && !page.at(index).cells.at(next).taken
                && !page.at(index).cells.at(next).inLabelColumn && !captionBeside(page, {index, cell}))
                value = Place{index, next};
            else
                value = valueBelow(page, {index, cell}, heading ? kFurthestBelowHeading : kFurthestBelow);
            if (!value) {
                out.append(current.labelText);
                continue;
            }
            Cell &found = page[value->row].cells[value->cell];
            found.taken = true;
            QString valueText = trimmedMarks(found.text);
            // A remark in brackets set apart after the value on its line ("Boilermaker   (retired)")
            // is the value's.
            if (const qsizetype after = value->cell + 1;
                !valueText.isEmpty() && after < page.at(value->row).cells.size()) {
                Cell &remark = page[value->row].cells[after];
                const QString remarkText = remark.text.trimmed();
                if (!remark.label && !remark.taken && remarkText.size() > 2 && remarkText.front() == QLatin1Char('(')
                    && remarkText.back() == QLatin1Char(')') && !remarkText.sliced(1).contains(QLatin1Char('('))) {
                    remark.taken = true;
                    valueText += QLatin1Char(' ') + remarkText;
                }
            }
            if (valueText.isEmpty()) {
                out.append(current.labelText);
                continue;
            }
            out.append(current.labelText + QStringLiteral(": ") + valueText);
            // An address runs on over the lines below its first. A line that ends with a comma is
            // carried on by the next on its own line ("Royal Example Hospital, North Terrace," and
            // "Adelaide" under it): the two are one value, written so (and see appendLine()).
            Place last = *value;
            while (const std::optional<Place> more = continuation(page, {index, cell}, last)) {
                Cell &next = page[more->row].cells[more->cell];
                next.taken = true;
                const QString nextText = trimmedMarks(next.text);
                const bool carried = page.at(last.row).cells.at(last.cell).text.trimmed().endsWith(QLatin1Char(','));
                if (carried)
                    out.last() += QStringLiteral(", ") + nextText;
                else
                    appendLine(out, nextText);
                last = *more;
            }
        }
        flushFree();
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
