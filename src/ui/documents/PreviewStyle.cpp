/*
 * Looks design colours up in a widget's own palette and builds small widgets on top of that: a
 * push button with a symbol, a plain text label and a filled rounded box. The label keeps its
 * token and opacity and works its colour out again on a palette change, while the box looks its
 * colour up at each paint and so needs no such step.
 */
#include "ui/documents/PreviewStyle.h"

#include "ui/design/SymbolButton.h"
#include "ui/design/TextStyles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

QColor PreviewStyle::color(const QWidget *widget, ColorToken token, double opacity)
{
    const QPalette &palette = widget->palette();
    return DesignTokens::withOpacity(DesignTokens::color(token, DesignTokens::schemeOf(palette), palette), opacity);
}

QPushButton *PreviewStyle::symbolButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    setButtonSymbol(button, symbol, QFontMetrics(button->font()).height(),
                    button->palette().color(QPalette::ButtonText), SymbolIconSize::style);
    // The button belongs to `parent` when one is given, so the caller gets a pointer to use, not
    // one to delete.
    return button;
}

TintedLabel::TintedLabel(const QString &text, TypeToken type, ColorToken color, QWidget *parent, double opacity,
                         QFont::Weight weight)
    : QLabel(text, parent), m_color(color), m_opacity(opacity)
{
    setTextFormat(Qt::PlainText);
    setFont(DesignTokens::font(type, font(), weight));
    restyle();
}

void TintedLabel::setColor(ColorToken color, double opacity)
{
    m_color = color;
    m_opacity = opacity;
    restyle();
}

void TintedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void TintedLabel::restyle()
{
    // The label's own palette carries its colour: the token is read from the palette around it.
    const QColor wanted = PreviewStyle::color(parentWidget() ? parentWidget() : this, m_color, m_opacity);
    // If the new foreground changes this label's palette, changeEvent calls restyle again; the
    // comparison ends that round once the colour is already the wanted one.
    if (palette().color(QPalette::WindowText) != wanted)
        TextStyles::setForeground(this, wanted);
}

RoundedBox::RoundedBox(ColorToken fill, double opacity, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_opacity(opacity)
{ }

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = DesignTokens::radius(RadiusToken::medium);
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, PreviewStyle::color(this, m_fill, m_opacity));
}
