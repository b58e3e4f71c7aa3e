/*
 * Draws a rounded field frame around one content widget. The setters store flags and ask for a
 * repaint, and paintEvent works out the colours afresh from those flags and the current palette,
 * so no colour is cached.
 */
#include "ui/design/FieldContainer.h"

#include "ui/design/DesignTokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

FieldContainer::FieldContainer(QWidget *content, int minHeight, bool fixedHeight, QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space025));
    // The layout makes this frame the content's parent, so the content is destroyed along with it.
    layout->addWidget(content);
    setMinimumHeight(minHeight);
    if (fixedHeight)
        setFixedHeight(minHeight);
}

void FieldContainer::setValidationError(const std::optional<QString> &error)
{
    // Only the presence of an error counts: replacing one message with another needs no repaint,
    // and an empty string still marks the field invalid.
    if (error.has_value() == m_invalid)
        return;
    m_invalid = error.has_value();
    update();
}

void FieldContainer::setIncreasedContrast(bool on)
{
    m_increasedContrast = on;
    update();
}

void FieldContainer::setReduceTransparency(bool on)
{
    m_reduceTransparency = on;
    update();
}

FieldContainer::Border FieldContainer::borderFor(bool invalid, bool increasedContrast, const QPalette &palette)
{
    const ColorScheme scheme = DesignTokens::schemeOf(palette);
    // Invalid is tested first, so increased contrast leaves the red border as it is.
    if (invalid)
        return {DesignTokens::color(ColorToken::systemRed, scheme, palette), 1.5};
    return {DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, palette),
                                      increasedContrast ? 0.15 : 0.08),
            1.0};
}

void FieldContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const Border edge = border();
    QPainterPath path;
    const qreal corner = DesignTokens::radius(RadiusToken::medium);
    // The pen is centred on the path: the widest border, 1.5, reaches 0.75 outwards, so the inset
    // of 1 keeps it from being clipped at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), corner, corner);
    // Without a translucent material on this desktop, the field is the control background, a
    // little see-through unless transparency is reduced.
    const QColor fill = DesignTokens::color(ColorToken::controlBackground, DesignTokens::schemeOf(pal), pal);
    painter.fillPath(path, m_reduceTransparency ? fill : DesignTokens::withOpacity(fill, 0.75));
    painter.setPen(QPen(edge.color, edge.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(path);
}
