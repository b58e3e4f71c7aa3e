#include "ui/settings/TintedStrip.h"

#include <QPainter>
#include <QPainterPath>

TintedStrip::TintedStrip(ColorToken tint, QWidget *parent) : QWidget(parent), m_tint(tint) { }

void TintedStrip::setTint(ColorToken tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void TintedStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = DesignTokens::radius(RadiusToken::small);
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, DesignTokens::withOpacity(DesignTokens::color(m_tint), 0.1));
}
