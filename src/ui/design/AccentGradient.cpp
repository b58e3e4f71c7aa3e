#include "ui/design/AccentGradient.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"

#include <QPainter>

namespace AccentGradient {

QLinearGradient over(const QRectF &rect, const QColor &accent)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, accent);
    gradient.setColorAt(1, DesignTokens::withOpacity(accent, 0.75));
    return gradient;
}

QPixmap symbol(const QString &symbolName, int extent, const QColor &accent, qreal devicePixelRatio)
{
    QPixmap pixmap = SymbolIcons::tintedPixmap(symbolName, extent, Qt::black, devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const QRectF area(0, 0, extent, extent);
    painter.fillRect(area, over(area, accent));
    return pixmap;
}

} // namespace AccentGradient
