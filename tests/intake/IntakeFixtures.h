#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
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
// `text` in large black letters on white, `size` pixels.
QImage textPicture(const QString &text, const QSize &size);
// A JPEG of `image` with an EXIF orientation tag (1 to 8) written into it.
QByteArray jpegWithOrientation(const QImage &image, int orientation);
// Writes `image` as a HEIC file; false when this machine's libheif has no HEVC encoder.
bool writeHeic(const QImage &image, const QString &path);

} // namespace IntakeFixtures
