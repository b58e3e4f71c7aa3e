#include "ui/screen/WindowSurface.h"

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window that paints itself one colour, unlike its background; with `minimum`, its layout holds a
// child that size at least.
class PaintedWindow final : public QWidget
{
public:
    static constexpr QRgb kColour = 0xff2080c0;

    explicit PaintedWindow(QSize minimum)
    {
        if (minimum.isEmpty())
            return;
        auto *layout = new QVBoxLayout(this);
        auto *child = new QWidget(this);
        child->setMinimumSize(minimum);
        layout->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(kColour));
    }
};

// Prepares the whole surface, band by band; the number of bands it took (0: not done in 1,000).
int prepareAll(QWidget &window)
{
    for (int band = 0; band < 1000; ++band) {
        if (WindowSurface::prepareBand(window, band))
            return band + 1;
    }
    return 0;
}

// The surface is made ahead, a band at a time, without showing the window, at the size showing it
// gives it (a layout's minimum included): the first paint draws into that memory, not into a surface
// made anew, and covers all of it (nothing of the background written beforehand is left).
TEST(WindowSurfaceTest, TheFirstPaintDrawsAllOfTheSurfaceMadeAhead)
{
    struct Case
    {
        const char *name;
        QSize size;
        QSize layoutMinimum;
        bool severalBands;
    };
    for (const Case &c : {Case{"large", QSize(1000, 700), {}, true}, Case{"small", QSize(120, 80), {}, false},
                          Case{"grown by its layout", QSize(200, 100), QSize(640, 500), true}}) {
        SCOPED_TRACE(c.name);
        PaintedWindow window(c.layoutMinimum);
        window.resize(c.size);
        const int bands = prepareAll(window);
        ASSERT_GT(bands, 0);
        EXPECT_EQ(bands > 1, c.severalBands);
        EXPECT_FALSE(window.isVisible());
        ASSERT_NE(window.backingStore(), nullptr);
        const QSize prepared = window.backingStore()->size();
        const auto *surface = dynamic_cast<const QImage *>(window.backingStore()->paintDevice());
        ASSERT_NE(surface, nullptr);
        const uchar *memory = surface->constBits();

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        EXPECT_EQ(window.size(), prepared);
        surface = dynamic_cast<const QImage *>(window.backingStore()->paintDevice());
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->constBits(), memory);
        for (const QPoint at : {QPoint(0, 0), QPoint(prepared.width() - 1, prepared.height() - 1),
                                QPoint(prepared.width() / 2, prepared.height() / 2)})
            EXPECT_EQ(surface->pixel(at) | 0xff000000, PaintedWindow::kColour) << at.x() << "," << at.y();
    }
}

} // namespace
