#include "IntakeFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QTransform>

#include <libheif/heif.h>

#include <cstring>

namespace IntakeFixtures {

void writeTextPdf(const QString &path, const QString &text)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(3000, 200), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(QPointF(10, 100), text);
    painter.end();
}

void writeScannedPdf(const QString &path, const QList<QSizeF> &pageSizes)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(pageSizes.value(0), QPageSize::Point));
    QImage block(40, 40, QImage::Format_RGB32);
    block.fill(Qt::gray);
    QPainter painter(&writer);
    for (qsizetype page = 0; page < pageSizes.size(); ++page) {
        if (page > 0) {
            writer.setPageSize(QPageSize(pageSizes.at(page), QPageSize::Point));
            writer.newPage();
        }
        painter.drawImage(QPointF(10, 10), block);
    }
    painter.end();
}

void writeRawPdf(const QString &path, const QList<QByteArray> &mediaBoxes)
{
    const qsizetype pages = mediaBoxes.size();
    QList<QByteArray> objects;
    QByteArray kids;
    for (qsizetype page = 0; page < pages; ++page)
        kids += QByteArray::number(3 + page) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    for (const QByteArray &box : mediaBoxes)
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] >>");

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

void writePicturePdf(const QString &path, const QImage &picture, const QSizeF &pagePoints, const QRectF &placed)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.drawImage(placed, picture);
    painter.end();
}

QImage photographedPage(const QImage &page, const QSize &size)
{
    QImage picture(size, QImage::Format_Grayscale8);
    picture.fill(100);
    const double width = size.width();
    const double height = size.height();
    QTransform toPicture;
    QTransform::quadToQuad(QPolygonF({QPointF(0, 0), QPointF(page.width(), 0), QPointF(page.width(), page.height()),
                                      QPointF(0, page.height())}),
                           QPolygonF({QPointF(0.10 * width, 0.06 * height), QPointF(0.91 * width, 0.08 * height),
                                      QPointF(0.94 * width, 0.95 * height), QPointF(0.07 * width, 0.93 * height)}),
                           toPicture);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toPicture);
    painter.drawImage(0, 0, page.convertToFormat(QImage::Format_Grayscale8));
    painter.end();
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            row[x] = uchar(row[x] * (1.0 - x / (3.0 * width)));
    }
    return picture;
}

QImage textPicture(const QString &text, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size.height() / 3);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    return image;
}

QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // An APP1 segment holding a big-endian TIFF header and one IFD entry: Orientation (0x0112),
    // SHORT, one value.
    static constexpr unsigned char kApp1[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0x00, 0x00, 'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,
        0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    QByteArray app1(reinterpret_cast<const char *>(kApp1), sizeof(kApp1));
    app1[29] = char(orientation);
    jpeg.insert(2, app1);
    return jpeg;
}

bool writeHeic(const QImage &image, const QString &path)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return false;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_image *picture = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture);
    heif_image_add_plane(picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    for (int row = 0; row < rgb.height(); ++row)
        std::memcpy(plane + row * stride, rgb.constScanLine(row), size_t(rgb.width() * 3));
    heif_encoder_set_lossy_quality(encoder, 90);
    const bool encoded = heif_context_encode_image(context, picture, encoder, nullptr, nullptr).code == heif_error_Ok
        && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return encoded;
}

} // namespace IntakeFixtures
