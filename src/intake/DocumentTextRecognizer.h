#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "intake/ImageTextReader.h"

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Turns one dropped document, a PDF or a picture, into plain text. A PDF with a text layer of
// kTextLayerThreshold clusters or more gives that text, its lines ended with "\n"; any other PDF
// has its first kMaxPages pages drawn on white and read as pictures: a page that a picture fills at
// the picture's own pixels (at most kLargestPictureSide long) and of the picture's resolution, any
// other page at kRenderScale times its size in points. Every other file is read as one picture,
// turned upright as its orientation says and decoded at most kLargestPictureSide pixels long.
// A picture of a page, from a file or a PDF's page, whose resolution is not a scanner's, or in which
// a sheet lying on a darker surface is found (PageOutline), is a photograph: the sheet is flattened
// and read twice, with its light made even and as it was taken; the reading with more sure words is
// kept (the even one when as many), its words that the other reading reads otherwise marked
// doubtful. Any other picture is a scan, read at its resolution as it lies or, where that reads as
// marks recognition doubts, turned upright (a page fed upside down, stored on its side).
// Reading never fails towards the caller: what cannot be opened, drawn or read gives "" (for a
// PDF, the text of the pages that could be). Lengths are counted in grapheme clusters. A picture's
// text is read as one transcript: tables come out inside it, never a second time as rows of cells.
// While a scanned PDF's pages are read, the reading's future reports which: its progress range is
// 0 to the number of pages read and its value the page being read (1 for the first).
//
//   recognizer.boundedText(path).then(this, [this](const QString &text) { ... });
class DocumentTextRecognizer final
{
public:
    static constexpr int kMaxPages = 12;
    // Begins each page of a scanned PDF's text after the first, on a line of its own: a form feed.
    static constexpr QChar kPageBreak = QChar(u'\f');
    // 200 pixels per inch, the resolution scanners most often store pages at: a page without a
    // scan of its own is drawn so, and the reader clears a scan's specks before it enlarges it to
    // the resolution it reads best at (drawn larger, the specks grow with the letters and are read
    // as part of them).
    static constexpr double kRenderScale = 200.0 / 72.0;
    static constexpr int kTextLayerThreshold = 201;
    // About 300 pixels per inch along an A4 page: more gives recognition nothing.
    static constexpr int kLargestPictureSide = 3508;
    // A picture whose format cannot be decoded at a reduced size is decoded whole, up to this size.
    static constexpr int kDecodeLimitMegabytes = 512;
    static constexpr int kMaxBoundedLength = 8000;
    static constexpr int kBoundedHeadLength = 5000;
    static constexpr int kBoundedTailLength = 2995;

    // Makes the reader of pictures for one file; by default tesseract's.
    using ReaderFactory = std::function<std::unique_ptr<ImageTextReader>()>;
    // Told, on the worker, that page `page` (from 1) of the `pages` a scanned PDF has read is next.
    using PageStarted = std::function<void(int page, int pages)>;

    explicit DocumentTextRecognizer(ReaderFactory readerFactory = {});
    // Stops the readings under way (between pages) and waits for them.
    ~DocumentTextRecognizer();
    DocumentTextRecognizer(const DocumentTextRecognizer &) = delete;
    DocumentTextRecognizer &operator=(const DocumentTextRecognizer &) = delete;

    // The text of the file at `path`, bounded(), read on the application's thread pool; the future is
    // never cancelled while the recognizer lives and always holds a text.
    QFuture<QString> boundedText(const QString &path);

    // `text` when it has at most kMaxBoundedLength clusters; otherwise its first kBoundedHeadLength
    // clusters, the marker "\n[…]\n" and its last kBoundedTailLength clusters.
    static QString bounded(const QString &text);

    // The full text of the file: the PDF reading when its extension, lower-cased, is "pdf",
    // otherwise the picture reading. Stops between pages once `cancelled` is; `pageStarted`, when
    // given, hears of each page of a scanned PDF before it is read.
    static QString recognizedText(const QString &path, ImageTextReader &reader, const CancellationToken &cancelled,
                                  const PageStarted &pageStarted = {});
    static QString pdfText(const QString &path, ImageTextReader &reader, const CancellationToken &cancelled,
                           const PageStarted &pageStarted = {});
    // The first picture of the file, turned upright, at most kLargestPictureSide pixels long; null
    // when there is none or it is too large to decode.
    static QImage loadImage(const QString &path);
    // The size of the picture at `path` when it is one that loadImage() cannot decode for its size;
    // nothing otherwise.
    static std::optional<QSize> oversizedPicture(const QString &path);

private:
    ReaderFactory m_readerFactory;
    // Last: destroyed first, so no reading outlives what it uses.
    FutureSynchronizer m_work;
};
