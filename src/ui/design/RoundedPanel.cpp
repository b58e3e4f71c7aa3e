/*
 * Paints a rounded rectangle from a Look, which names colour tokens, opacities and a radius token.
 * The static paint does the drawing for the widget's own paintEvent and for callers with a painter
 * of their own. Colours are resolved from the palette at each paint, so a stored Look holds no
 * fixed colour.
 */
#include "ui/design/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

RoundedPanel::RoundedPanel(const Look &look, QWidget *parent) : QWidget(parent), m_look(look) { }

void RoundedPanel::setLook(const Look &look)
{
    // An equal look costs no repaint.
    if (m_look == look)
        return;
    m_look = look;
    update();
}

RoundedPanel::Look RoundedPanel::Look::materialCard()
{
    return {ColorToken::controlBackground, 1.0, ColorToken::primary, 0.06, RadiusToken::medium};
}

RoundedPanel::Look RoundedPanel::Look::controlBackgroundCard()
{
    return {ColorToken::controlBackground, 1.0, ColorToken::primary, 0.12, RadiusToken::small};
}

void RoundedPanel::paint(QPainter &painter, const QRectF &bounds, const Look &look, const QPalette &palette)
{
    if (look.fillOpacity <= 0 && look.outlineOpacity <= 0)
        return;
    const ColorScheme scheme = DesignTokens::schemeOf(palette);
    // The painter may belong to a caller, so its pen, brush and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = DesignTokens::radius(look.radius);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    if (look.fillOpacity > 0)
        painter.fillPath(shape,
                         DesignTokens::withOpacity(DesignTokens::color(look.fill, scheme, palette), look.fillOpacity));
    // The outline comes after the fill, so its translucent colour blends over the fill's edge.
    if (look.outlineOpacity > 0) {
        painter.setPen(QPen(
            DesignTokens::withOpacity(DesignTokens::color(look.outline, scheme, palette), look.outlineOpacity), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A one-pixel pen is centred on its path. In a panel 100 wide the path runs from 0.5 to 99.5,
    // so the stroke covers 0 to 100 and is not clipped.
    paint(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look, palette());
}
