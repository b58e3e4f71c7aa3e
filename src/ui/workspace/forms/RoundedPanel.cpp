/*
 * Paints a rounded rectangle behind its child widgets from one Look value, repainting only when a
 * different Look is set and resolving the tokens against the current palette at each paint.
 */
#include "ui/workspace/forms/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(const Look &look, QWidget *parent) : QWidget(parent), m_look(look) { }

void RoundedPanel::setLook(const Look &look)
{
    if (m_look == look)
        return;
    m_look = look;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    if (m_look.fillOpacity <= 0 && m_look.outlineOpacity <= 0)
        return;
    const ColorScheme scheme = DesignTokens::schemeOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the one-pixel outline, centred on the path, inside the
    // widget: a 100 by 20 panel gets a 99 by 19 path starting at 0.5, 0.5.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = DesignTokens::radius(m_look.radius);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    if (m_look.fillOpacity > 0)
        painter.fillPath(
            shape, DesignTokens::withOpacity(DesignTokens::color(m_look.fill, scheme, palette()), m_look.fillOpacity));
    if (m_look.outlineOpacity > 0) {
        painter.setPen(QPen(
            DesignTokens::withOpacity(DesignTokens::color(m_look.outline, scheme, palette()), m_look.outlineOpacity),
            1));
        painter.drawPath(shape);
    }
}
