#include "ui/screen/WindowSurface.h"

#include <QBackingStore>
#include <QLayout>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace {

// The bytes a band covers: about as many page faults as a few milliseconds hold.
constexpr int kBandBytes = 1 << 20;
constexpr int kBytesPerPixel = 4;

} // namespace

bool WindowSurface::prepareBand(QWidget &window, int band)
{
    if (!window.isWindow() || window.isVisible())
        return true;
    // The size showing the window gives it: polished, and grown to its layout's minimum.
    window.ensurePolished();
    if (QLayout *layout = window.layout())
        layout->activate();
    // The native window brings the surface with it (winId() makes it without showing the window).
    (void)window.winId();
    QBackingStore *store = window.backingStore();
    const QSize size = window.size();
    if (!store || size.isEmpty())
        return true;
    if (store->size() != size)
        store->resize(size);
    const qreal ratio = window.devicePixelRatioF();
    const int bandHeight = std::max(1, int(kBandBytes / (size.width() * kBytesPerPixel * ratio * ratio)));
    const QRect rect(0, band * bandHeight, size.width(), bandHeight);
    if (rect.top() >= size.height())
        return true;
    const bool last = rect.bottom() + 1 >= size.height();
    const QRect painted = last ? QRect(QPoint(0, 0), size) : rect;
    store->beginPaint(QRegion(painted));
    if (QPaintDevice *device = store->paintDevice()) {
        QPainter painter(device);
        const QColor background = window.palette().window().color();
        painter.fillRect(rect, background);
        // The raster engine splits a tall translucent fill among the painting threads, which the
        // first such fill starts: the window's first paint would start them. The background blended
        // over itself, all of it at the last band (its memory is in place by then), starts them now.
        if (last) {
            QColor translucent = background;
            translucent.setAlpha(254);
            painter.fillRect(painted, translucent);
        }
    }
    store->endPaint();
    return last;
}
