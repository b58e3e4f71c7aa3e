#pragma once

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QString>

class QAbstractButton;
class QPushButton;
class QToolButton;
class QWidget;

// Whether a symbol drawn on a button sets the button's icon size to its extent (`fitted`), or
// leaves the style's icon size, the symbol drawn at its own size inside it (`style`).
enum class SymbolIconSize {
    fitted,
    style,
};

// Draws `symbol` flat in `colour` at `extent` pixels as `button`'s icon.
void setButtonSymbol(QAbstractButton *button, const QString &symbol, int extent, const QColor &colour,
                     SymbolIconSize iconSize = SymbolIconSize::fitted);
// The same, as tall as a line of `type`'s font in the button's font.
void setButtonSymbol(QAbstractButton *button, const QString &symbol, TypeToken type, const QColor &colour);
// The same, in `colour` as the button's palette has it now (call again when the palette changes).
void setButtonSymbol(QAbstractButton *button, const QString &symbol, TypeToken type, ColorToken colour);

// A tool button showing only a symbol, raised under the pointer, with the tool tip it shows (none
// when empty) and the name a screen reader speaks. A `symbol` given is the symbol table's icon in
// the palette's text colours at the style's icon size; without one, setButtonSymbol draws it.
QToolButton *symbolButton(const QString &symbol, const QString &toolTip, const QString &accessibleName,
                          QWidget *parent);

// A push button of `text` (it may be empty) led by `symbol`, which Return does not press unless
// the dialog makes it the default: the symbol table's icon in the palette's text colours, or drawn
// flat in `colour` at `extent` pixels inside the style's icon size.
QPushButton *symbolPushButton(const QString &text, const QString &symbol, QWidget *parent);
QPushButton *symbolPushButton(const QString &text, const QString &symbol, int extent, const QColor &colour,
                              QWidget *parent);
