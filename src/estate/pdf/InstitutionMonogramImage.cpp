/*
 * Draws a square image with an institution's letters on a rounded, coloured tile. draw takes its
 * colour from backgroundColour, which depends on the name alone, so the size does not affect it.
 */
#include "estate/pdf/InstitutionMonogramImage.h"

#include "estate/InstitutionLogoText.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

// The last four characters of the cache file name are read as hexadecimal: "00ff" gives hue 255
// and "0168", which is 360, wraps to 0. Text that is not hexadecimal would parse as 0.
QColor InstitutionMonogramImage::backgroundColour(const QString &institutionName)
{
    // A stable hue from the name's cache hash; saturation and value fixed for legible white text.
    const int hue = int(logoCacheFileName(institutionName).right(4).toUInt(nullptr, 16) % 360);
    return QColor::fromHsv(hue, 140, 170);
}

QImage InstitutionMonogramImage::draw(const QString &institutionName, int size)
{
    // A size of zero or less would give a null image that cannot be painted on.
    size = std::max(size, 8);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and those outside the rounded corners are never painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    painter.fillPath(square, backgroundColour(institutionName));
    const QString letters = institutionMonogram(institutionName);
    QFont font;
    font.setBold(true);
    // At size 100, two letters get 42 pixels and three get 30.
    font.setPixelSize(std::max(4, int(size * (letters.size() > 2 ? 0.30 : 0.42))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, letters);
    painter.end();
    return image;
}
