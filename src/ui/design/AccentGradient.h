#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPixmap>

// The accent gradient: the accent colour at the top-leading corner of what it fills, fading to
// the accent at 75 % opacity at the bottom-trailing corner.
namespace AccentGradient {

QLinearGradient over(const QRectF &rect, const QColor &accent);
// The symbol drawn `extent` pixels square and filled with the gradient.
QPixmap symbol(const QString &symbolName, int extent, const QColor &accent, qreal devicePixelRatio = 1.0);

} // namespace AccentGradient
