#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The one table from the symbol names the screens use to icons on this desktop: a freedesktop
// theme icon where one fits, else an SVG bundled with the application.
namespace SymbolIcons {

// The theme icon name for `symbol`, or empty when the symbol is drawn from a bundled SVG.
QString themeName(const QString &symbol);
// True when `symbol` is in the table.
bool isKnown(const QString &symbol);
// The icon for `symbol`, drawn in the text colour of the application's palette for the icon's mode
// (so it follows the light and dark appearances); a null icon for a name outside the table.
QIcon icon(const QString &symbol);
// The icon drawn at `extent` device-independent pixels in one flat colour (symbols are monochrome
// and take the colour of their context).
QPixmap tintedPixmap(const QString &symbol, int extent, const QColor &color, qreal devicePixelRatio = 1.0);
// Reads the shape of `symbol` at `extent` ahead of its first tintedPixmap at that size, which then
// only tints it, in whatever colour. Main thread; an unknown symbol does nothing.
void prepareShape(const QString &symbol, int extent, qreal devicePixelRatio = 1.0);

} // namespace SymbolIcons
