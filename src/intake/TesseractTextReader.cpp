#include "intake/TesseractTextReader.h"

#include "intake/PageLayout.h"

#include <QHash>
#include <QPoint>
#include <QPointF>

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Deletes the text tesseract hands out.
struct TesseractTextDeleter
{
    void operator()(char *text) const { delete[] text; }
};

// Resolutions tesseract accepts for a picture; outside them it estimates its own.
constexpr int kMinimumDotsPerInch = 70;
constexpr int kMaximumDotsPerInch = 2400;
// The least shade (of 255) of the paper of a page read as white: most of a scan's pixels, photographs
// stay greyer.
constexpr int kWhitePaper = 225;
// The largest speck removed, in pixels at 300 dpi, and the width of the page assumed when a picture
// states no resolution.
constexpr double kLargestSpeck = 12.0;
// The largest speck removed from a scan of lower resolution before it is enlarged, in pixels at
// 300 dpi (nine pixels at 200 dpi): a 200 dpi scanner's noise runs to three pixels across, and
// recognition reads letters well even when a dot or a stop as small goes with it.
constexpr double kLargestSpeckBeforeEnlarging = 20.0;
constexpr double kA4WidthInches = 8.27;
// The resolution pictures are read at when they state a lower one.
constexpr int kReadingDotsPerInch = 300;
// A dot of a dot-matrix printer's letters, in pixels at 300 dpi: at most this many pixels, darker
// than kDotInk (a dot smoothed by the scan is lighter than a stroke), the next dot of its letter
// within kDotPitch pixels.
constexpr double kLargestDot = 36.0;
constexpr int kDotInk = 160;
constexpr double kDotPitch = 6.0;
// Words of one or two letters or digits, the size of a speck, read with less confidence than this
// (of 100) are taken for noise.
constexpr float kLeastShortConfidence = 30.0F;
// Words read with less confidence than this are doubtful: no value is taken from them.
constexpr float kSureConfidence = 65.0F;

int alphanumerics(const QString &text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }));
}

// How many more words, of two letters or more and read surely, a second reading of a page must
// read for it to be kept instead of the first (at least a tenth more, too): a reading that differs
// by a word or two reads the page as well.
constexpr qsizetype kFewerSureWords = 3;

qsizetype sureWords(const QList<PageLayout::Word> &words)
{
    return std::count_if(words.cbegin(), words.cend(),
                         [](const PageLayout::Word &word) { return !word.doubtful && alphanumerics(word.text) >= 2; });
}

// Whether `word` is one or two figures alone: a day or a month of a date, a line's item number.
bool dayOrMonth(const QString &word)
{
    return !word.isEmpty() && word.size() <= 2
        && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// `kept` with each word of one or two figures that `other`, the same picture read with its blocks
// found otherwise, reads as other figures at its place (a word of `other` covering half of it, or
// of itself) made doubtful: "22" where the other reads "92" or "02". A day or a month misread is a
// plausible date that nothing else contradicts; a longer number's figures misread mostly break a
// check its field makes.
void doubtDaysReadOtherwise(QList<PageLayout::Word> &kept, const QList<PageLayout::Word> &other)
{
    for (PageLayout::Word &word : kept) {
        const QString read = PageLayout::comparableWord(word.text);
        if (word.doubtful || !dayOrMonth(read))
            continue;
        word.doubtful = std::any_of(other.cbegin(), other.cend(), [&word, &read](const PageLayout::Word &there) {
            const QRectF common = word.box.intersected(there.box);
            const double smaller =
                std::min(word.box.width() * word.box.height(), there.box.width() * there.box.height());
            const QString otherRead = PageLayout::comparableWord(there.text);
            return !common.isEmpty() && common.width() * common.height() * 2 >= smaller && dayOrMonth(otherRead)
                && otherRead != read;
        });
    }
}

// A word without the specks a scan leaves before it (read as quotes, dashes or dots) and the quote
// marks after it.
QString withoutSpecks(const QString &word)
{
    static const QString before = QStringLiteral("\u2018\u2019\u201c\u201d'\"`_~\u2014\u2013-.,:;");
    static const QString after = QStringLiteral("\u2018\u2019\u201c\u201d'\"`_~\u2014");
    QString text = word.trimmed();
    while (text.size() > 1 && before.contains(text.front()))
        text.remove(0, 1);
    while (text.size() > 1 && after.contains(text.back()))
        text.chop(1);
    return text;
}

// The shade of the page's paper: the shade half the picture's pixels are as light as or lighter.
int paperShade(const QImage &grey)
{
    std::array<qsizetype, 256> shades{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++shades[row[x]];
    }
    qsizetype lighter = 0;
    int paper = 255;
    for (; paper > 0 && (lighter += shades[std::size_t(paper)]) * 2 < qsizetype(grey.width()) * grey.height();
         --paper) { }
    return paper;
}

// The darkest shade within `reach` pixels of each pixel along rows (`across`) or down columns, or the
// lightest with `darkest` false: half of a square window's minimum or maximum filter.
void extremeAlong(QImage &grey, int reach, bool across, bool darkest)
{
    const int lines = across ? grey.height() : grey.width();
    const int length = across ? grey.width() : grey.height();
    std::vector<uchar> was(static_cast<std::size_t>(length));
    for (int line = 0; line < lines; ++line) {
        for (int at = 0; at < length; ++at)
            was[std::size_t(at)] = across ? grey.constScanLine(line)[at] : grey.constScanLine(at)[line];
        for (int at = 0; at < length; ++at) {
            const auto from = was.cbegin() + std::max(0, at - reach);
            const auto to = was.cbegin() + std::min(length, at + reach + 1);
            const uchar extreme = darkest ? *std::min_element(from, to) : *std::max_element(from, to);
            (across ? grey.scanLine(line)[at] : grey.scanLine(at)[line]) = extreme;
        }
    }
}

// Calls `visit` with each blot of ink of the grey picture (pixels darker than `ink`, touching each
// other across sides or corners): its first `kept` pixels (all of them when it has no more), its
// size in pixels and its middle.
template <typename Visit>
void eachBlot(const QImage &grey, int ink, std::size_t kept, Visit visit)
{
    const int width = grey.width();
    const int height = grey.height();
    const auto dark = [&grey, ink](int x, int y) { return grey.constScanLine(y)[x] < ink; };
    std::vector<std::uint8_t> seen(std::size_t(width) * std::size_t(height), 0);
    std::vector<std::pair<int, int>> blot;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (seen[std::size_t(y) * std::size_t(width) + std::size_t(x)] || !dark(x, y))
                continue;
            blot.clear();
            stack.assign(1, {x, y});
            seen[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
            qsizetype size = 0;
            double sumX = 0;
            double sumY = 0;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++size;
                sumX += px;
                sumY += py;
                if (blot.size() < kept)
                    blot.emplace_back(px, py);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        std::uint8_t &mark = seen[std::size_t(ny) * std::size_t(width) + std::size_t(nx)];
                        if (!mark && dark(nx, ny)) {
                            mark = 1;
                            stack.emplace_back(nx, ny);
                        }
                    }
                }
            }
            visit(blot, size, QPointF(sumX / double(size), sumY / double(size)));
        }
    }
}

// Whether the page is printed in dotted strokes (a dot-matrix printer's letters): most of its marks
// of ink (darker than `ink`) are dots of at most `largestDot` pixels with another dot of ink within
// `pitch` pixels of their middles, and there are many of them. A scanner's specks lie apart; the
// dots of an "i" or a colon are few among whole letters.
bool dottedStrokes(const QImage &grey, int ink, int largestDot, int pitch)
{
    constexpr qsizetype kFewestDots = 300;
    std::vector<QPoint> dots;
    qsizetype marks = 0;
    eachBlot(grey, ink, 0, [&](const std::vector<std::pair<int, int>> &, qsizetype size, QPointF middle) {
        ++marks;
        if (size <= largestDot)
            dots.push_back(middle.toPoint());
    });
    if (qsizetype(dots.size()) < kFewestDots)
        return false;
    // The dots' middles in cells of `pitch` pixels: a dot's neighbours lie in its cell or the eight about it.
    const int cells = std::max(1, pitch);
    const auto key = [](int cellX, int cellY) { return qint64(cellY) * (qint64(1) << 32) + cellX; };
    QHash<qint64, QList<QPoint>> byCell;
    for (const QPoint &dot : dots)
        byCell[key(dot.x() / cells, dot.y() / cells)].append(dot);
    qsizetype inRows = 0;
    for (const QPoint &dot : dots) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                const auto there = byCell.constFind(key(dot.x() / cells + dx, dot.y() / cells + dy));
                if (there == byCell.constEnd())
                    continue;
                near = std::any_of(there->cbegin(), there->cend(), [&dot, cells](const QPoint &other) {
                    return other != dot && (other - dot).manhattanLength() <= cells;
                });
            }
        }
        inRows += near ? 1 : 0;
    }
    return inRows >= kFewestDots && inRows * 2 >= marks;
}

// Turns white the specks of dust and noise a scanner adds: dark blots (below half grey) of at most
// `largest` pixels touching no other ink. The dot of an "i" and a full stop are larger at the
// resolutions read.
void removeSpecks(QImage &grey, int largest)
{
    if (grey.width() < 3 || grey.height() < 3 || largest < 1)
        return;
    eachBlot(grey, 128, std::size_t(largest) + 1,
             [&grey, largest](const std::vector<std::pair<int, int>> &blot, qsizetype size, QPointF) {
                 if (size > largest)
                     return;
                 for (const auto &[bx, by] : blot)
                     grey.scanLine(by)[bx] = 255;
             });
}

// Turns white the ruled lines of a form's boxes and a table's cells on a page of white paper: runs
// of dark pixels (below half grey) along a row or down a column at least `shortest` pixels long,
// longer than any stroke of a letter, and thin: paper lies `thickest` pixels either side of each of
// their pixels (a dark band or a filled box is no line), with the grey fringe smoothing leaves
// along them. Left in, recognition reads a box's edge beside a value as a letter of it, and a table
// ruled about its text as a picture, losing the lines of its cells.
void removeRules(QImage &grey, int shortest, int thickest)
{
    const int width = grey.width();
    const int height = grey.height();
    if (shortest < 2 || thickest < 1 || (width < shortest && height < shortest))
        return;
    // Only on white paper: on a photograph's grey, unevenly lit, tesseract's one threshold for the
    // page is set by the lines' ink as much as by the letters', and without them it takes the
    // darker side of the page for ink.
    if (paperShade(grey) < kWhitePaper)
        return;
    const auto dark = [&grey](int x, int y) { return grey.constScanLine(y)[x] < 128; };
    // Whether (x, y) is dark with paper `thickest` pixels away from it both ways along (dx, dy).
    const auto thin = [&](int x, int y, int dx, int dy) {
        const int bx = x - dx * thickest;
        const int by = y - dy * thickest;
        const int ax = x + dx * thickest;
        const int ay = y + dy * thickest;
        return dark(x, y) && bx >= 0 && by >= 0 && ax < width && ay < height && !dark(bx, by) && !dark(ax, ay);
    };
    std::vector<std::uint8_t> rule(std::size_t(width) * std::size_t(height), 0);
    const auto mark = [&rule, width](int x, int y) { rule[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1; };
    // Runs along rows (horizontal lines, thin across the rows), then down columns.
    for (const bool across : {true, false}) {
        const int lines = across ? height : width;
        const int length = across ? width : height;
        for (int line = 0; line < lines; ++line) {
            for (int at = 0; at < length;) {
                const auto thinAt = [&](int along) {
                    return across ? thin(along, line, 0, 1) : thin(line, along, 1, 0);
                };
                if (!thinAt(at)) {
                    ++at;
                    continue;
                }
                const int start = at;
                while (at < length && thinAt(at))
                    ++at;
                if (at - start < shortest)
                    continue;
                for (int along = start; along < at; ++along) {
                    for (int side = std::max(0, line - 2); side <= std::min(lines - 1, line + 2); ++side)
                        across ? mark(along, side) : mark(side, along);
                }
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        uchar *row = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (rule[std::size_t(y) * std::size_t(width) + std::size_t(x)])
                row[x] = 255;
        }
    }
}

// Turns light letters printed on a dark band (a letterhead's coloured strip, a website's header bar,
// a table's heading row in reverse) into dark letters on light paper: recognition reads dark on
// light, and reads such a band as a picture or not at all, losing an issuer's name printed there. A
// band is a run of rows, a tenth of an inch tall at least, most of whose width between its ends is
// ink, on a page of white paper, with light pixels (its letters) inside it. A band with no light
// letters (a bar, a photograph, dark letters on grey) is left as it is.
void invertDarkBands(QImage &grey, int dotsPerInch)
{
    const int width = grey.width();
    const int height = grey.height();
    if (width < 8 || height < 8 || paperShade(grey) < kWhitePaper)
        return;
    constexpr int kInk = 128;
    constexpr int kLight = 192;
    const int shortest = std::max(4, dotsPerInch / 10);
    // Rows most of whose width is ink: a line of dark letters on paper is far from it.
    std::vector<int> inkInRow(std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        inkInRow[std::size_t(y)] = int(std::count_if(row, row + width, [](uchar shade) { return shade < kInk; }));
    }
    const auto bandRow = [&](int y) { return inkInRow[std::size_t(y)] * 10 >= width * 3; };
    for (int top = 0; top < height;) {
        if (!bandRow(top)) {
            ++top;
            continue;
        }
        int bottom = top;
        while (bottom < height && bandRow(bottom))
            ++bottom;
        const int rows = bottom - top;
        const int from = top;
        top = bottom;
        if (rows < shortest || rows * 4 > height)
            continue;
        // The band's ends: the first and last columns that are ink down most of its rows.
        std::vector<int> inkInColumn(std::size_t(width), 0);
        for (int y = from; y < bottom; ++y) {
            const uchar *row = grey.constScanLine(y);
            for (int x = 0; x < width; ++x)
                inkInColumn[std::size_t(x)] += row[x] < kInk ? 1 : 0;
        }
        const auto inkColumn = [&](int x) { return inkInColumn[std::size_t(x)] * 5 >= rows * 3; };
        int left = 0;
        while (left < width && !inkColumn(left))
            ++left;
        int right = width - 1;
        while (right > left && !inkColumn(right))
            --right;
        if ((right - left + 1) * 4 < width)
            continue;
        // Mostly ink between its ends, with light letters in it.
        qsizetype ink = 0;
        qsizetype light = 0;
        for (int y = from; y < bottom; ++y) {
            const uchar *row = grey.constScanLine(y);
            for (int x = left; x <= right; ++x) {
                ink += row[x] < kInk ? 1 : 0;
                light += row[x] >= kLight ? 1 : 0;
            }
        }
        const qsizetype area = qsizetype(rows) * (right - left + 1);
        if (ink * 5 < area * 3 || light * 50 < area)
            continue;
        // The band's own shade turns white and its letters black: turned over alone, a band of dark
        // grey would leave its letters on light grey.
        std::array<qsizetype, kInk> shades{};
        for (int y = from; y < bottom; ++y) {
            const uchar *row = grey.constScanLine(y);
            for (int x = left; x <= right; ++x) {
                if (row[x] < kInk)
                    ++shades[row[x]];
            }
        }
        int shade = 0;
        for (qsizetype darker = 0; (darker += shades[std::size_t(shade)]) * 2 < ink; ++shade) { }
        for (int y = from; y < bottom; ++y) {
            uchar *row = grey.scanLine(y);
            for (int x = left; x <= right; ++x)
                row[x] = row[x] <= shade ? 255 : uchar(255 - (row[x] - shade) * 255 / (255 - shade));
        }
    }
}

} // namespace

TesseractTextReader::TesseractTextReader(QStringList labels, QList<LabelConcept> concepts)
    : m_labels(std::move(labels)), m_concepts(std::move(concepts))
{ }

TesseractTextReader::~TesseractTextReader()
{
    if (m_engine)
        m_engine->End();
}

bool TesseractTextReader::start()
{
    if (m_started)
        return !m_failed;
    m_started = true;
    m_engine = std::make_unique<tesseract::TessBaseAPI>();
    // The engine's own progress and warnings are not ours to print.
    m_engine->SetVariable("debug_file", "/dev/null");
    if (m_engine->Init(nullptr, "eng", tesseract::OEM_DEFAULT) != 0) {
        m_engine.reset();
        m_failed = true;
        return false;
    }
    // One block of text lines: a line runs across the whole page, so a form's label and the value
    // beside it in the next column are read on one line.
    m_engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // Scans are dark on light; looking for light text on dark doubles the work on every line.
    m_engine->SetVariable("tessedit_do_invert", "0");
    // A letterhead's name is printed in letters far taller than the text under it: with the engine's
    // own bound (a line's letters at most 1.3 times the page's usual size) a bold letterhead over a
    // page of small print is set aside and not read at all. Twice the size lets it read as a line.
    m_engine->SetVariable("textord_excess_blobsize", "2");
    return true;
}

QList<PageLayout::Word> TesseractTextReader::recognisedWords()
{
    QList<PageLayout::Word> words;
    if (m_engine->Recognize(nullptr) == 0) {
        const std::unique_ptr<tesseract::ResultIterator> word(m_engine->GetIterator());
        int line = -1;
        if (word) {
            do {
                if (word->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
                    ++line;
                const std::unique_ptr<char[], TesseractTextDeleter> text(word->GetUTF8Text(tesseract::RIL_WORD));
                int left = 0;
                int top = 0;
                int right = 0;
                int bottom = 0;
                if (!text || !word->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                    continue;
                // Specks read as words come with next to no confidence.
                const QString read = withoutSpecks(QString::fromUtf8(text.get()));
                const float confidence = word->Confidence(tesseract::RIL_WORD);
                if (alphanumerics(read) <= 2 && confidence < kLeastShortConfidence)
                    continue;
                words.append({read, QRectF(left, top, right - left, bottom - top), line, confidence < kSureConfidence});
            } while (word->Next(tesseract::RIL_WORD));
        }
    }
    return words;
}

QList<PageLayout::Word> TesseractTextReader::keptReading(QList<PageLayout::Word> oneBlock,
                                                         QList<PageLayout::Word> byBlocks)
{
    if (sureWords(byBlocks) > sureWords(oneBlock) + std::max<qsizetype>(kFewerSureWords, sureWords(oneBlock) / 10)) {
        doubtDaysReadOtherwise(byBlocks, oneBlock);
        confirmAgreedWords(byBlocks, oneBlock);
        return byBlocks;
    }
    doubtDaysReadOtherwise(oneBlock, byBlocks);
    confirmAgreedWords(oneBlock, byBlocks);
    return oneBlock;
}

QString TesseractTextReader::read(const QImage &image, int dotsPerInch)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1 || !start())
        return {};
    // Tesseract spreads some steps over several threads. Let the thread runtime give them only the
    // processors the machine has free: on a busy machine, threads that wait for each other's turn
    // make a page several times slower than one thread alone.
    omp_set_dynamic(1);
    // Tesseract takes packed 8-bit grey or 24-bit colour rows; grey is all it needs. Pictures of a
    // known low resolution are enlarged to kReadingDotsPerInch: its model reads small letters of a
    // 200 dpi scan far better so.
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    invertDarkBands(grey, dotsPerInch >= kMinimumDotsPerInch ? dotsPerInch : int(grey.width() / kA4WidthInches));
    // Before specks go (a printer's dots are as small): the dots of a dot-matrix face joined into
    // strokes by closing the gaps between them (each pixel the darkest about it, then the lightest),
    // gaps of a pixel or two at 300 dpi. Only on a page measured to be printed so: closed, the
    // letters of ordinary print run into each other.
    const double givenDotsPerInch = dotsPerInch >= kMinimumDotsPerInch ? dotsPerInch : grey.width() / kA4WidthInches;
    const double toReading = givenDotsPerInch / kReadingDotsPerInch;
    if (dottedStrokes(grey, kDotInk, int(std::lround(kLargestDot * toReading * toReading)),
                      std::max(2, int(std::lround(kDotPitch * toReading))))) {
        const int reach = std::max(1, int(std::lround(toReading)));
        for (const bool across : {true, false})
            extremeAlong(grey, reach, across, true);
        for (const bool across : {true, false})
            extremeAlong(grey, reach, across, false);
    }
    if (dotsPerInch >= kMinimumDotsPerInch && dotsPerInch < kReadingDotsPerInch * 5 / 6) {
        // The specks of a low-resolution scan go before it is enlarged: enlarged smoothly, a speck
        // grows a grey fringe that joins it to the letters beside it, and recognition reads it as
        // part of them.
        const double given = double(dotsPerInch) / kReadingDotsPerInch;
        removeSpecks(grey, int(std::lround(kLargestSpeckBeforeEnlarging * given * given)));
        const double scale = double(kReadingDotsPerInch) / dotsPerInch;
        grey = grey.scaled(int(grey.width() * scale), int(grey.height() * scale), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
        if (grey.isNull())
            return {};
        dotsPerInch = kReadingDotsPerInch;
        // Enlarged, blots that touched at the lower resolution part and grey ones leave small dark
        // remains: the page is cleared again as a scan of the resolution read is.
        removeSpecks(grey, int(kLargestSpeck));
    } else {
        // At the resolution read (a page of unknown resolution taken for A4 wide): a speck is a
        // blot of about a third of a millimetre across at most.
        const double readDotsPerInch = dotsPerInch >= kMinimumDotsPerInch ? dotsPerInch : grey.width() / kA4WidthInches;
        removeSpecks(grey, int(std::lround(kLargestSpeck * (readDotsPerInch / 300.0) * (readDotsPerInch / 300.0))));
    }
    // A ruled line runs half an inch at least, no stroke of a letter does; paper lies a sixtieth of an
    // inch either side of it.
    const int readDotsPerInch = dotsPerInch >= kMinimumDotsPerInch ? dotsPerInch : int(grey.width() / kA4WidthInches);
    removeRules(grey, readDotsPerInch / 2, std::max(3, readDotsPerInch / 60));
    m_engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    if (dotsPerInch >= kMinimumDotsPerInch && dotsPerInch <= kMaximumDotsPerInch)
        m_engine->SetSourceResolution(dotsPerInch);
    // Read as one block, a ruled table's words are often lost to its rules (read as bars, or not
    // at all); read with its blocks found by the recogniser, the same page's table is read cell by
    // cell. The words' lines are put together from their boxes either way (PageLayout), so the
    // reading that read more words surely is kept, the one block's when they are as many, its days
    // and months that the other reads otherwise doubted (keptReading).
    const QList<PageLayout::Word> oneBlock = recognisedWords();
    m_engine->SetPageSegMode(tesseract::PSM_AUTO);
    const QList<PageLayout::Word> byBlocks = recognisedWords();
    m_engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    QList<PageLayout::Word> words = withoutLogoMarks(keptReading(oneBlock, byBlocks));
    m_engine->Clear();
    // The picture is all of the page there is to read: a photograph's frame, the outline of its
    // sheet or a scan's crop may cut a line short, and what it leaves is no value.
    PageLayout::doubtWordsAtEdge(words, grey.size());
    return PageLayout::text(words, m_labels, m_concepts);
}

void TesseractTextReader::confirmAgreedWords(QList<PageLayout::Word> &kept, const QList<PageLayout::Word> &other)
{
    constexpr int kShortestConfirmed = 4;
    for (PageLayout::Word &word : kept) {
        const bool figures = std::any_of(word.text.cbegin(), word.text.cend(), [](QChar c) { return c.isDigit(); });
        if (!word.doubtful || !figures || alphanumerics(word.text) < kShortestConfirmed)
            continue;
        const double area = word.box.width() * word.box.height();
        word.doubtful = std::none_of(other.cbegin(), other.cend(), [&word, area](const PageLayout::Word &twin) {
            const QRectF shared = word.box.intersected(twin.box);
            return twin.text == word.text && shared.width() * shared.height() * 2 > area;
        });
    }
}

QList<PageLayout::Word> TesseractTextReader::withoutLogoMarks(QList<PageLayout::Word> words)
{
    constexpr int kLongestMark = 3;
    constexpr double kMarkHeightOverWords = 2.0;
    constexpr double kMarkBeforeHeightOverWords = 1.4;
    QList<qsizetype> marks;
    qsizetype first = 0;
    while (first < words.size()) {
        qsizetype end = first + 1;
        while (end < words.size() && words.at(end).line == words.at(first).line)
            ++end;
        // A line of words this mark stands beside, its ends the only places a logo is read at.
        if (end - first >= 2) {
            for (const qsizetype candidate : {first, end - 1}) {
                const PageLayout::Word &mark = words.at(candidate);
                const bool figures =
                    std::any_of(mark.text.cbegin(), mark.text.cend(), [](QChar c) { return c.isDigit(); });
                if (alphanumerics(mark.text) > kLongestMark || figures)
                    continue;
                double tallest = 0;
                int letters = 0;
                for (qsizetype index = first; index < end; ++index) {
                    if (index == candidate)
                        continue;
                    tallest = std::max(tallest, words.at(index).box.height());
                    letters += alphanumerics(words.at(index).text);
                }
                // A word of a line printed in a larger face (a label in capitals beside its figures)
                // stands taller than its line by half again at most; a mark the recogniser made a
                // letter or a doubtful word of before a name may stand no taller than that.
                const bool markBefore = candidate == first && (mark.doubtful || alphanumerics(mark.text) == 1);
                const double height = markBefore ? kMarkBeforeHeightOverWords : kMarkHeightOverWords;
                if (letters > kLongestMark && mark.box.height() >= height * tallest)
                    marks.append(candidate);
            }
        }
        first = end;
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    for (auto mark = marks.crbegin(); mark != marks.crend(); ++mark)
        words.removeAt(*mark);
    return words;
}
