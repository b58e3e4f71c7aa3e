/*
 * Puts symbols on buttons, either as a flat drawing in a given colour or as the symbol table's
 * icon that follows the palette. The setButtonSymbol overloads narrow down step by step: a colour
 * token becomes a colour, a type token becomes a pixel height, and the first overload does the
 * drawing.
 */
#include "ui/design/SymbolButton.h"

#include "ui/design/SymbolIcons.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>
#include <QSize>
#include <QToolButton>

void setButtonSymbol(QAbstractButton *button, const QString &symbol, int extent, const QColor &colour,
                     SymbolIconSize iconSize)
{
    // The picture is made for the button's present pixel ratio and colour; it is a fixed pixmap,
    // so a later change of either needs another call.
    button->setIcon(QIcon(SymbolIcons::tintedPixmap(symbol, extent, colour, button->devicePixelRatioF())));
    if (iconSize == SymbolIconSize::fitted)
        button->setIconSize(QSize(extent, extent));
}

void setButtonSymbol(QAbstractButton *button, const QString &symbol, TypeToken type, const QColor &colour)
{
    // The font's full line height becomes the extent: a font with a height of 17 gives a symbol of
    // 17 by 17.
    setButtonSymbol(button, symbol, QFontMetrics(DesignTokens::font(type, button->font())).height(), colour);
}

void setButtonSymbol(QAbstractButton *button, const QString &symbol, TypeToken type, ColorToken colour)
{
    const QPalette &palette = button->palette();
    setButtonSymbol(button, symbol, type, DesignTokens::color(colour, DesignTokens::schemeOf(palette), palette));
}

QToolButton *symbolButton(const QString &symbol, const QString &toolTip, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // An empty name is not in the symbol table, and looking it up would log a warning in debug
    // builds.
    if (!symbol.isEmpty())
        button->setIcon(SymbolIcons::icon(symbol));
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    button->setAccessibleName(accessibleName);
    return button;
}

QPushButton *symbolPushButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(SymbolIcons::icon(symbol), text, parent);
    button->setAutoDefault(false);
    return button;
}

QPushButton *symbolPushButton(const QString &text, const QString &symbol, int extent, const QColor &colour,
                              QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    setButtonSymbol(button, symbol, extent, colour, SymbolIconSize::style);
    button->setAutoDefault(false);
    return button;
}
