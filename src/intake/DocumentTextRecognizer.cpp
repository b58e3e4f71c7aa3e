#include "intake/DocumentTextRecognizer.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/concurrency/WorkerPriority.h"
#include "intake/GraphemeText.h"
#include "intake/HeifImageLoader.h"
#include "intake/IntakeDocumentType.h"
#include "intake/PageLayout.h"
#include "intake/PageOutline.h"
#include "intake/RecordPatterns.h"
#include "intake/TesseractTextReader.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPromise>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QThreadPool>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString &boundMarker()
{
    static const QString marker = QStringLiteral("\n[\u2026]\n");
    return marker;
}

// Pages are drawn at this resolution, which tesseract is told.
constexpr int kRenderDotsPerInch = int(DocumentTextRecognizer::kRenderScale * 72 + 0.5);

// The resolution a picture file states, or 0.
int statedDotsPerInch(const QImage &image)
{
    constexpr double kInchesPerMetre = 39.3700787;
    return int(std::lround(image.dotsPerMeterX() / kInchesPerMetre));
}

// Scanners state the resolution they scanned at; cameras state 72 pixels per inch or nothing.
constexpr int kLeastScannerDotsPerInch = 100;
// The fewest pixels along the longer side of a phone's photograph of a page; a picture of a page
// of fewer at less than a scanner's resolution is no photograph but a drawing or an icon.
constexpr int kLeastPhotographSide = 1200;
// The length of an A4 page, by which a photographed page's resolution is judged.
constexpr double kA4LengthInches = 11.69;

// A photograph turned into what recognition reads best: the grey picture's sheet, when `corners`
// found one on the surface it lies on, drawn square-on, with the resolution its length gives an A4
// page.
std::pair<QImage, int> flattenedPhotograph(QImage grey, const std::optional<PageOutline::Corners> &corners)
{
    if (corners) {
        if (QImage flat = PageOutline::flattened(grey, *corners, DocumentTextRecognizer::kLargestPictureSide);
            !flat.isNull())
            grey = std::move(flat);
    }
    return {grey, int(std::lround(std::max(grey.width(), grey.height()) / kA4LengthInches))};
}

// The words of a reading, of two letters or figures or more, that recognition did not mark as
// doubtful (PageLayout follows such a word with RecordPatterns::kDoubtful).
qsizetype sureWords(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    qsizetype sure = 0;
    for (const QStringView word : QStringView(text).split(space, Qt::SkipEmptyParts)) {
        if (word.contains(QChar(RecordPatterns::kDoubtful)))
            continue;
        if (std::count_if(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); }) >= 2)
            ++sure;
    }
    return sure;
}

// The words of a reading, of two letters or figures or more, that recognition marked as doubtful.
qsizetype doubtfulWords(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    qsizetype doubtful = 0;
    for (const QStringView word : QStringView(text).split(space, Qt::SkipEmptyParts)) {
        if (word.contains(QChar(RecordPatterns::kDoubtful))
            && std::count_if(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); }) >= 2)
            ++doubtful;
    }
    return doubtful;
}

// The least number of letters changed, added or taken away that makes `a` into `b`.
qsizetype editsBetween(const QString &a, const QString &b)
{
    std::vector<qsizetype> previous(std::size_t(b.size()) + 1);
    std::vector<qsizetype> current(previous.size());
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[std::size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype change = previous[std::size_t(j - 1)] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1);
            current[std::size_t(j)] = std::min({change, previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1});
        }
        std::swap(previous, current);
    }
    return previous[std::size_t(b.size())];
}

// `reading` with each word that `other`, a second reading of the same page, reads otherwise marked
// doubtful (RecordPatterns::kDoubtful): a word of three letters or figures or more on a line whose
// line in `other` (the one sharing most of its words, half of them at least) holds, where the word
// is missing from it, a word of about its length within fewer changes than half its letters
// ("Maicolm" against "Malcolm", "22" is too short to tell from a neighbouring "02"). A word only one
// reading reads, or on a line the other did not read, was not read two ways and is left as it is.
QString agreedReading(const QString &reading, const QString &other)
{
    static const QRegularExpression wordPattern(QStringLiteral("\\S+"));
    const auto wordsOf = [](const QString &line) {
        QStringList words;
        for (QRegularExpressionMatchIterator it = wordPattern.globalMatch(line); it.hasNext();) {
            if (QString word = PageLayout::comparableWord(it.next().capturedView()); !word.isEmpty())
                words.append(std::move(word));
        }
        return words;
    };
    QList<QStringList> otherLines;
    for (const QString &line : other.split(QLatin1Char('\n')))
        otherLines.append(wordsOf(line));
    QStringList lines = reading.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const QStringList words = wordsOf(line);
        if (words.isEmpty())
            continue;
        const QStringList *closest = nullptr;
        qsizetype mostShared = 0;
        for (const QStringList &candidate : std::as_const(otherLines)) {
            const qsizetype shared = std::count_if(words.cbegin(), words.cend(),
                                                   [&candidate](const QString &w) { return candidate.contains(w); });
            if (shared > mostShared) {
                mostShared = shared;
                closest = &candidate;
            }
        }
        if (!closest || mostShared * 2 < words.size())
            continue;
        // The words are marked from the line's end, so that the places of those before stand.
        QList<qsizetype> ends;
        for (QRegularExpressionMatchIterator it = wordPattern.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QStringView raw = match.capturedView();
            const QString word = PageLayout::comparableWord(raw);
            if (word.size() < 3 || raw.contains(QChar(RecordPatterns::kDoubtful)) || closest->contains(word))
                continue;
            const bool readOtherwise = std::any_of(closest->cbegin(), closest->cend(), [&word](const QString &w) {
                return std::abs(w.size() - word.size()) <= 1 && editsBetween(w, word) * 2 < word.size();
            });
            if (readOtherwise)
                ends.append(match.capturedEnd());
        }
        for (auto end = ends.crbegin(); end != ends.crend(); ++end)
            line.insert(*end, QChar(RecordPatterns::kDoubtful));
    }
    return lines.join(QLatin1Char('\n'));
}

// How many more sure words the photograph as it was lit must give for its reading to be kept
// instead of the evenly lit one's, and at least a tenth more.
constexpr qsizetype kFewerSureWords = 3;

// A flattened photograph read twice: with its light made even (PageOutline::evenlyLit), which
// reads the print in a shadow or far from the lamp, and as it was lit, on which recognition's one
// threshold for the page leaves out the faint marks the evening makes as dark as print (dotted
// leaders, a card's tinted pattern). The reading that read more words surely is kept, the evenly
// lit one's when they are as many, with the words the other reads otherwise taken for doubtful.
QString photographText(const QImage &page, int dotsPerInch, ImageTextReader &reader, const CancellationToken &cancelled)
{
    const QString lit = reader.read(PageOutline::evenlyLit(page), dotsPerInch);
    if (cancelled.isCancelled())
        return lit;
    const QString asTaken = reader.read(page, dotsPerInch);
    const qsizetype litSure = sureWords(lit);
    if (sureWords(asTaken) > litSure + std::max<qsizetype>(kFewerSureWords, litSure / 10))
        return agreedReading(asTaken, lit);
    return agreedReading(lit, asTaken);
}

// The part of the grey picture within the margins of pure white about it: a PDF's page drawn about
// a picture placed on it. The whole picture when it has none.
QRect withinBlankMargins(const QImage &grey)
{
    const auto blankRow = [&grey](int y) {
        const uchar *row = grey.constScanLine(y);
        return std::all_of(row, row + grey.width(), [](uchar shade) { return shade == 255; });
    };
    const auto blankColumn = [&grey](int x, int top, int bottom) {
        for (int y = top; y <= bottom; ++y) {
            if (grey.constScanLine(y)[x] != 255)
                return false;
        }
        return true;
    };
    int top = 0;
    int bottom = grey.height() - 1;
    while (top <= bottom && blankRow(top))
        ++top;
    while (bottom > top && blankRow(bottom))
        --bottom;
    if (top > bottom)
        return {};
    int left = 0;
    int right = grey.width() - 1;
    while (left < right && blankColumn(left, top, bottom))
        ++left;
    while (right > left && blankColumn(right, top, bottom))
        --right;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The outline of a sheet lying on a darker surface in the grey picture, or in the part of it within
// blank margins (a photograph placed on a PDF's page); nothing when there is none, or when what
// looks like one is a frame printed on paper.
std::optional<PageOutline::Corners> photographedSheet(const QImage &grey)
{
    if (std::optional<PageOutline::Corners> corners = PageOutline::find(grey);
        corners && PageOutline::liesOnSurface(grey, *corners))
        return corners;
    const QRect within = withinBlankMargins(grey);
    if (within.isEmpty() || within == grey.rect())
        return std::nullopt;
    const QImage placed = grey.copy(within);
    std::optional<PageOutline::Corners> corners = PageOutline::find(placed);
    if (!corners || !PageOutline::liesOnSurface(placed, *corners))
        return std::nullopt;
    for (QPointF &corner : *corners)
        corner += within.topLeft();
    return corners;
}

// Fewest words of two letters or figures a reading holds for its page to be tried turned: a page
// with less on it is blank or nearly, and reads as little whichever way it lies.
constexpr qsizetype kFewestWordsToTurn = 8;

// A scanned page read as it lies, or turned upright: a page fed upside down or stored on its side
// reads as marks recognition doubts, or as few words for the print on it. When at most a third of
// the words read upright are sure, the page is read turned half round, then a quarter either way,
// and a turned reading kept that reads twice the sure words and more sure words than doubtful ones;
// the first such is the page's.
QString uprightText(const QImage &page, int dotsPerInch, ImageTextReader &reader, const CancellationToken &cancelled)
{
    const QString asItLies = reader.read(page, dotsPerInch);
    const qsizetype sure = sureWords(asItLies);
    const qsizetype doubtful = doubtfulWords(asItLies);
    if (sure + doubtful < kFewestWordsToTurn || sure * 3 > sure + doubtful)
        return asItLies;
    for (const int degrees : {180, 90, 270}) {
        if (cancelled.isCancelled())
            break;
        const QString turned = reader.read(page.transformed(QTransform().rotate(degrees)), dotsPerInch);
        const qsizetype turnedSure = sureWords(turned);
        if (turnedSure >= 2 * std::max<qsizetype>(sure, 1) && turnedSure > doubtfulWords(turned))
            return turned;
    }
    return asItLies;
}

// The text of a picture of a page, from a file or drawn from a PDF's page, whose resolution is
// `dotsPerInch` (0 when unknown). It is a photograph when its resolution is not a scanner's (a
// camera's, or none), or when a sheet lying on a darker surface is found in it (a photograph stored
// with a scanner's resolution, or placed on a PDF's page): the sheet is flattened and read evenly
// lit and as taken (photographText). Any other picture is a scan, read as it lies or, when that
// reads as marks, turned upright (uprightText).
QString pageText(const QImage &page, int dotsPerInch, ImageTextReader &reader, const CancellationToken &cancelled)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return reader.read(page, dotsPerInch);
    const bool scanned = dotsPerInch >= kLeastScannerDotsPerInch;
    std::optional<PageOutline::Corners> corners = photographedSheet(grey);
    if (scanned && !corners)
        return uprightText(page, dotsPerInch, reader, cancelled);
    // A camera's picture whose sheet lies on a surface much like it is still a photograph, its
    // sheet found as well as it can be.
    if (!corners)
        corners = PageOutline::find(grey);
    const auto [flat, flatDotsPerInch] = flattenedPhotograph(grey, corners);
    if (cancelled.isCancelled())
        return {};
    return photographText(flat, flatDotsPerInch, reader, cancelled);
}

// Whether `reader`'s format decodes straight to a smaller size: JPEG does; Qt decodes the others
// whole before it makes them smaller.
bool decodesScaled(const QImageReader &reader)
{
    return reader.format() == "jpeg" || reader.format() == "jpg";
}

// Whether a picture of `size` decoded whole (four bytes a pixel, as Qt's readers decode colour)
// needs more than the decode limit.
bool beyondDecodeLimit(QSize size)
{
    const double megabytes = double(size.width()) * double(size.height()) * 4.0 / (1024.0 * 1024.0);
    return megabytes > DocumentTextRecognizer::kDecodeLimitMegabytes;
}

// `image` on opaque white, so that transparent parts read as paper; null when there is no room for it.
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage paper(image.size(), QImage::Format_RGB32);
    if (paper.isNull())
        return {};
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    return paper;
}

// The pixel sizes of the pictures a PDF holds: its image objects, whose dictionaries stand in the
// file as written (a stream is never packed into an object stream). A width or height given by
// reference is not followed; such a picture is left out.
QList<QSize> embeddedPictureSizes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    uchar *mapped = file.map(0, size);
    if (!mapped)
        return {};
    const QByteArrayView pdf(reinterpret_cast<const char *>(mapped), size);
    static const QRegularExpression image(QStringLiteral("/Subtype\\s*/Image\\b"));
    static const QRegularExpression width(QStringLiteral("/Width\\s+(\\d+)\\b(?!\\s+\\d+\\s+R)"));
    static const QRegularExpression height(QStringLiteral("/Height\\s+(\\d+)\\b(?!\\s+\\d+\\s+R)"));
    // An image object's dictionary is the stretch between "obj" and its "stream"; no longer than this.
    constexpr qsizetype kLongestDictionary = 4096;
    QList<QSize> sizes;
    for (qsizetype at = pdf.indexOf("/Image"); at != -1; at = pdf.indexOf("/Image", at + 1)) {
        const qsizetype from = std::max<qsizetype>(0, at - kLongestDictionary);
        const qsizetype begin = pdf.sliced(from, at - from).lastIndexOf("obj");
        const qsizetype end = pdf.indexOf("stream", at);
        if (begin == -1 || end == -1 || end - at > kLongestDictionary)
            continue;
        const QString dictionary = QString::fromLatin1(pdf.sliced(from + begin, end - from - begin));
        if (!image.match(dictionary).hasMatch())
            continue;
        const QRegularExpressionMatch across = width.match(dictionary);
        const QRegularExpressionMatch down = height.match(dictionary);
        if (across.hasMatch() && down.hasMatch()) {
            const QSize pixels(across.captured(1).toInt(), down.captured(1).toInt());
            if (!pixels.isEmpty())
                sizes.append(pixels);
        }
    }
    file.unmap(mapped);
    return sizes;
}

// The size a page of `points` is drawn at, and the resolution that is: the pixels of the largest
// picture it holds that fills it (a scan or a photograph of the page: its proportions the page's),
// up to the size pictures are read at, with the picture's resolution when it is a scanner's and 0
// (unknown, a camera's) when it is less and the picture a photograph's size; otherwise
// kRenderScale times the page. Drawn at a scan's own pixels, the scan reaches the reader as it was
// stored, neither smoothed by a second sampling nor reduced; a photograph stored at a camera's 72
// pixels per inch would be drawn far larger than it is at kRenderScale.
std::pair<QSize, int> drawingSize(QSizeF points, const QList<QSize> &pictures)
{
    const QSize fallback(int(points.width() * DocumentTextRecognizer::kRenderScale),
                         int(points.height() * DocumentTextRecognizer::kRenderScale));
    if (points.width() <= 0 || points.height() <= 0)
        return {fallback, kRenderDotsPerInch};
    std::optional<QSize> scan;
    for (QSize picture : pictures) {
        // A page scanned across is stored turned.
        if ((picture.width() > picture.height()) != (points.width() > points.height()))
            picture.transpose();
        const double across = picture.width() / points.width();
        const double expectedHeight = points.height() * across;
        if (std::abs(picture.height() - expectedHeight) > std::max(2.0, picture.height() * 0.002))
            continue;
        if (!scan || qint64(picture.width()) * picture.height() > qint64(scan->width()) * scan->height())
            scan = picture;
    }
    if (!scan)
        return {fallback, kRenderDotsPerInch};
    const double dotsPerInch = scan->width() / (points.width() / 72.0);
    const bool camera = dotsPerInch < kLeastScannerDotsPerInch;
    const int longest = std::max(scan->width(), scan->height());
    if (camera && longest < kLeastPhotographSide)
        return {fallback, kRenderDotsPerInch};
    if (longest <= DocumentTextRecognizer::kLargestPictureSide)
        return {*scan, camera ? 0 : int(std::lround(dotsPerInch))};
    const QSize bounded = scan->scaled(DocumentTextRecognizer::kLargestPictureSide,
                                       DocumentTextRecognizer::kLargestPictureSide, Qt::KeepAspectRatio);
    return {bounded, camera ? 0 : int(std::lround(dotsPerInch * bounded.width() / scan->width()))};
}

QString documentTextLayer(QPdfDocument &document)
{
    QString text;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            text += QLatin1Char('\n');
        text += document.getAllText(page).text();
    }
    // The layer ends its lines with CR LF; the readers of the text end them with LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

DocumentTextRecognizer::DocumentTextRecognizer(ReaderFactory readerFactory)
    : m_readerFactory(readerFactory ? std::move(readerFactory) : ReaderFactory([] {
          return std::make_unique<TesseractTextReader>(intakeLabels(), intakeLabelConcepts());
      }))
{ }

DocumentTextRecognizer::~DocumentTextRecognizer() = default;

QFuture<QString> DocumentTextRecognizer::boundedText(const QString &path)
{
    // The promise carries the page being read to whoever watches the future; it is safe to use
    // from the worker.
    return m_work.track(QtConcurrent::run(
        &workerPool(), [path, factory = m_readerFactory, cancelled = m_work.token()](QPromise<QString> &promise) {
            lowerWorkerPriority();
            const std::unique_ptr<ImageTextReader> reader = factory();
            const auto pageStarted = [&promise](int page, int pages) {
                promise.setProgressRange(0, pages);
                promise.setProgressValue(page);
            };
            promise.addResult(reader ? bounded(recognizedText(path, *reader, cancelled, pageStarted)) : QString());
        }));
}

QString DocumentTextRecognizer::bounded(const QString &text)
{
    if (GraphemeText::count(text) <= kMaxBoundedLength)
        return text;
    return GraphemeText::leading(text, kBoundedHeadLength) + boundMarker()
        + GraphemeText::trailing(text, kBoundedTailLength);
}

QString DocumentTextRecognizer::recognizedText(const QString &path, ImageTextReader &reader,
                                               const CancellationToken &cancelled, const PageStarted &pageStarted)
{
    if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf"))
        return pdfText(path, reader, cancelled, pageStarted);
    const QImage image = loadImage(path);
    if (image.isNull() || cancelled.isCancelled())
        return {};
    return pageText(onWhite(image), statedDotsPerInch(image), reader, cancelled);
}

QString DocumentTextRecognizer::pdfText(const QString &path, ImageTextReader &reader,
                                        const CancellationToken &cancelled, const PageStarted &pageStarted)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    const QString layer = documentTextLayer(document);
    if (GraphemeText::count(layer) >= kTextLayerThreshold)
        return layer;

    // Too little text of its own: a scan. Read the first pages as pictures, one after another.
    // Every page read adds its text and one line feed, even when its text is empty; every page after
    // the first begins with a line holding kPageBreak alone.
    QString text;
    const QList<QSize> pictures = embeddedPictureSizes(path);
    const int pages = std::min(document.pageCount(), kMaxPages);
    bool read = false;
    for (int page = 0; page < pages; ++page) {
        if (cancelled.isCancelled())
            break;
        if (pageStarted)
            pageStarted(page + 1, pages);
        const auto [pixels, dotsPerInch] = drawingSize(document.pagePointSize(page), pictures);
        if (pixels.width() <= 0 || pixels.height() <= 0)
            continue;
        const QImage drawn = document.render(page, pixels);
        if (drawn.isNull())
            continue;
        if (read)
            text += kPageBreak + QLatin1Char('\n');
        read = true;
        // Pages without a background of their own are drawn transparent.
        text += pageText(onWhite(drawn), dotsPerInch, reader, cancelled) + QLatin1Char('\n');
    }
    return text;
}

QImage DocumentTextRecognizer::loadImage(const QString &path)
{
    QImageReader imageReader(path);
    // Photographs keep their camera orientation as a tag; read them upright.
    imageReader.setAutoTransform(true);
    imageReader.setAllocationLimit(kDecodeLimitMegabytes);
    // A phone's photograph of 48 megapixels is decoded at a quarter of its size or so; a format
    // that cannot decode smaller is decoded whole and then made smaller.
    const QSize stored = imageReader.size();
    const QSize bounded = stored.scaled(kLargestPictureSide, kLargestPictureSide, Qt::KeepAspectRatio);
    const bool tooLong = stored.isValid() && std::max(stored.width(), stored.height()) > kLargestPictureSide;
    if (tooLong && decodesScaled(imageReader))
        imageReader.setScaledSize(bounded);
    else if (stored.isValid() && beyondDecodeLimit(stored))
        return {};
    QImage image = imageReader.read();
    // HEIF photographs are beyond Qt's own readers.
    if (image.isNull())
        image = loadHeifImage(path);
    if (image.isNull())
        return {};
    if (!imageReader.scaledSize().isEmpty() && stored.isValid()) {
        // Decoded smaller, the picture states the resolution of what it became.
        const double ratio =
            double(std::max(image.width(), image.height())) / std::max(stored.width(), stored.height());
        image.setDotsPerMeterX(int(std::lround(image.dotsPerMeterX() * ratio)));
        image.setDotsPerMeterY(int(std::lround(image.dotsPerMeterY() * ratio)));
    }
    if (std::max(image.width(), image.height()) > kLargestPictureSide) {
        const QSize size = image.size().scaled(kLargestPictureSide, kLargestPictureSide, Qt::KeepAspectRatio);
        QImage smaller = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Made smaller, the picture keeps the resolution it states in proportion.
        smaller.setDotsPerMeterX(int(std::lround(image.dotsPerMeterX() * double(size.width()) / image.width())));
        smaller.setDotsPerMeterY(int(std::lround(image.dotsPerMeterY() * double(size.height()) / image.height())));
        image = std::move(smaller);
    }
    return image;
}

std::optional<QSize> DocumentTextRecognizer::oversizedPicture(const QString &path)
{
    QImageReader imageReader(path);
    const QSize stored = imageReader.size();
    if (!stored.isValid() || decodesScaled(imageReader) || !beyondDecodeLimit(stored))
        return std::nullopt;
    return stored;
}
