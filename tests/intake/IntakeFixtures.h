#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// Small documents for the intake tests, made by the tests themselves.
namespace IntakeFixtures {

// A one-page PDF whose text layer is `text`, on one line.
void writeTextPdf(const QString &path, const QString &text);
// An image-only PDF (no text layer): one page per size, in points, each showing a grey block.
void writeScannedPdf(const QString &path, const QList<QSizeF> &pageSizes);
// A PDF written byte by byte with one empty page per media box ("0 0 612 792").
void writeRawPdf(const QString &path, const QList<QByteArray> &mediaBoxes);
// A one-page image-only PDF, `pagePoints` large, showing `picture` over `placed` (in points).
void writePicturePdf(const QString &path, const QImage &picture, const QSizeF &pagePoints, const QRectF &placed);
// The grey `page` photographed by a phone held a little off square: a trapezium on a darker desk
// filling most of a picture of `size` pixels, the light falling off towards the right.
QImage photographedPage(const QImage &page, const QSize &size);
// `text` in large black letters on white, `size` pixels.
QImage textPicture(const QString &text, const QSize &size);
// A JPEG of `image` with an EXIF orientation tag (1 to 8) written into it.
QByteArray jpegWithOrientation(const QImage &image, int orientation);
// Writes `image` as a HEIC file; false when this machine's libheif has no HEVC encoder.
bool writeHeic(const QImage &image, const QString &path);

} // namespace IntakeFixtures
