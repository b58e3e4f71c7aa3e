#include "ui/design/VelloxDevozLogo.h"

#include "ui/design/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

VelloxDevozLogo::VelloxDevozLogo(qreal size, QWidget *parent) : QWidget(parent), m_size(std::max(size, 0.0))
{
    const int extent = int(std::ceil(m_size));
    setFixedSize(extent, extent);
}

QSize VelloxDevozLogo::sizeHint() const
{
    const int extent = int(std::ceil(m_size));
    return QSize(extent, extent);
}

void VelloxDevozLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPalette pal = palette();
    const QColor ink = DesignTokens::color(ColorToken::ink, DesignTokens::schemeOf(pal), pal);
    const QRectF square(0, 0, m_size, m_size);

    // The outline lies inside the square.
    const qreal line = borderWidth(m_size);
    painter.setPen(QPen(ink, line));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = line / 2;
    painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), cornerRadius(m_size), cornerRadius(m_size));

    // The letters, laid out as a path so that fractional sizes and tracking are kept exactly.
    QFont font = this->font();
    font.setPixelSize(100);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 100 * 0.04 / 0.42);
    QPainterPath letters;
    letters.addText(0, 0, font, QStringLiteral("VD"));
    const qreal scale = letterSize(m_size) / 100;
    const QRectF bounds = letters.boundingRect();
    QTransform place;
    place.translate(m_size / 2, m_size / 2);
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(place.map(letters));
}
