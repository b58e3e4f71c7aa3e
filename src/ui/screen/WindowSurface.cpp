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
    store->beginPaint(QRegion(rect));
    if (QPaintDevice *device = store->paintDevice()) {
        QPainter painter(device);
        painter.fillRect(rect, window.palette().window());
    }
    store->endPaint();
    return rect.bottom() + 1 >= size.height();
}
