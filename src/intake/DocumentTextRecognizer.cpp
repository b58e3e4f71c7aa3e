#include "intake/DocumentTextRecognizer.h"

#include "intake/GraphemeText.h"
#include "intake/HeifImageLoader.h"
#include "intake/IntakeDocumentType.h"
#include "intake/TesseractTextReader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSize>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString &boundMarker()
{
    static const QString marker = QStringLiteral("\n[\u2026]\n");
    return marker;
}

// Pages are drawn at this resolution, which tesseract is told.
constexpr int kRenderDotsPerInch = int(DocumentTextRecognizer::kRenderScale * 72);

// The resolution a picture file states, or 0.
int statedDotsPerInch(const QImage &image)
{
    constexpr double kInchesPerMetre = 39.3700787;
    return int(std::lround(image.dotsPerMeterX() / kInchesPerMetre));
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
          return std::make_unique<TesseractTextReader>(intakeLabels());
      }))
{ }

DocumentTextRecognizer::~DocumentTextRecognizer() = default;

QFuture<QString> DocumentTextRecognizer::boundedText(const QString &path)
{
    return m_work.run([path, factory = m_readerFactory, cancelled = m_work.token()] {
        const std::unique_ptr<ImageTextReader> reader = factory();
        return reader ? bounded(recognizedText(path, *reader, cancelled)) : QString();
    });
}

QString DocumentTextRecognizer::bounded(const QString &text)
{
    if (GraphemeText::count(text) <= kMaxBoundedLength)
        return text;
    return GraphemeText::leading(text, kBoundedHeadLength) + boundMarker()
        + GraphemeText::trailing(text, kBoundedTailLength);
}

QString DocumentTextRecognizer::recognizedText(const QString &path, ImageTextReader &reader,
                                               const CancellationToken &cancelled)
{
    if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf"))
        return pdfText(path, reader, cancelled);
    const QImage image = loadImage(path);
    if (image.isNull() || cancelled.isCancelled())
        return {};
    return reader.read(onWhite(image), statedDotsPerInch(image));
}

QString DocumentTextRecognizer::pdfText(const QString &path, ImageTextReader &reader,
                                        const CancellationToken &cancelled)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    const QString layer = documentTextLayer(document);
    if (GraphemeText::count(layer) >= kTextLayerThreshold)
        return layer;

    // Too little text of its own: a scan. Read the first pages as pictures, one after another.
    // Every page read adds its text and one line feed, even when its text is empty.
    QString text;
    const int pages = std::min(document.pageCount(), kMaxPages);
    for (int page = 0; page < pages; ++page) {
        if (cancelled.isCancelled())
            break;
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels(int(points.width() * kRenderScale), int(points.height() * kRenderScale));
        if (pixels.width() <= 0 || pixels.height() <= 0)
            continue;
        const QImage drawn = document.render(page, pixels);
        if (drawn.isNull())
            continue;
        // Pages without a background of their own are drawn transparent.
        text += reader.read(onWhite(drawn), kRenderDotsPerInch) + QLatin1Char('\n');
    }
    return text;
}

QImage DocumentTextRecognizer::loadImage(const QString &path)
{
    QImageReader imageReader(path);
    // Photographs keep their camera orientation as a tag; read them upright.
    imageReader.setAutoTransform(true);
    QImage image = imageReader.read();
    if (!image.isNull())
        return image;
    // HEIF photographs are beyond Qt's own readers.
    return loadHeifImage(path);
}
