/*
 * Paints monochrome symbols into labels as ready-tinted pixmaps. SymbolLabel stores its symbol,
 * size and colour, and restyle() turns them into a pixmap and a fixed box after a change to them
 * or to the palette, style or font. The symbolLabel() functions paint a plain QLabel once, so
 * nothing here redraws it.
 */
#include "ui/design/SymbolLabel.h"

#include "ui/design/SymbolIcons.h"

#include <QEvent>
#include <QFontMetrics>

SymbolLabel::SymbolLabel(const QString &symbol, TypeToken size, ColorToken colour, QWidget *parent, double opacity)
    : QLabel(parent), m_symbol(symbol), m_size(size), m_colour(colour), m_opacity(opacity)
{
    setAlignment(Qt::AlignCenter);
    restyle();
}

SymbolLabel::SymbolLabel(const QString &symbol, int extent, ColorToken colour, QWidget *parent)
    : QLabel(parent), m_symbol(symbol), m_extent(extent), m_colour(colour), m_opacity(1.0)
{
    setAlignment(Qt::AlignCenter);
    restyle();
}

void SymbolLabel::setSymbol(const QString &symbol, ColorToken colour, double opacity)
{
    m_symbol = symbol;
    m_colour = colour;
    m_opacity = opacity;
    restyle();
}

void SymbolLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    const QEvent::Type type = event->type();
    // restyle() sets only a pixmap and a size, neither of which raises these events, so it cannot
    // call itself through here.
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::FontChange)
        restyle();
}

void SymbolLabel::restyle()
{
    // A type token wins; m_extent counts only when the label was built without one.
    const int extent = m_size ? QFontMetrics(DesignTokens::font(*m_size, font())).height() : m_extent;
    const QPalette &colours = palette();
    const QColor tint =
        DesignTokens::withOpacity(DesignTokens::color(m_colour, DesignTokens::schemeOf(colours), colours), m_opacity);
    setPixmap(SymbolIcons::tintedPixmap(m_symbol, extent, tint, devicePixelRatioF()));
    setFixedSize(extent, extent);
}

QLabel *symbolLabel(const QString &symbol, int extent, const QColor &colour, QWidget *parent, SymbolBox box)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SymbolIcons::tintedPixmap(symbol, extent, colour, label->devicePixelRatioF()));
    if (box == SymbolBox::square)
        label->setFixedSize(extent, extent);
    return label;
}

QLabel *symbolLabel(const QString &symbol, TypeToken type, const QColor &colour, QWidget *parent, SymbolBox box)
{
    // The parent's font is read here, so this overload needs a parent that is not null.
    return symbolLabel(symbol, QFontMetrics(DesignTokens::font(type, parent->font())).height(), colour, parent, box);
}
