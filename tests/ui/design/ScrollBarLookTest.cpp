#include "ReferencePicture.h"

#include "ui/design/ScrollBarLook.h"

#include <QColor>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// A vertical scroll bar of 16 by 200 pixels whose handle fills the top fifth, drawn in `palette`.
QImage drawnBar(const QPalette &palette, QStyle *style)
{
    QScrollBar bar(Qt::Vertical);
    if (style)
        bar.setStyle(style);
    bar.setPalette(palette);
    bar.setRange(0, 400);
    bar.setPageStep(100);
    bar.setValue(0);
    bar.resize(16, 200);
    return bar.grab().toImage();
}

int lightness(const QImage &image, int y)
{
    return QColor(image.pixel(image.width() / 2, y)).lightness();
}

} // namespace

TEST(ScrollBarLookTest, TheLightHandleIsDarkerThanItsGrooveAndTheDarkOneIsLeftAsTheStyleDrawsIt)
{
    ScrollBarLook look;
    // Below the top arrow: the handle's middle, then the groove well below it.
    const int handle = 40;
    const int groove = 150;
    const QImage light = drawnBar(ReferencePictures::lightPalette(), look.style());
    EXPECT_LT(lightness(light, handle) + 40, lightness(light, groove));

    const QImage dark = drawnBar(ReferencePictures::darkPalette(), look.style());
    EXPECT_EQ(dark, drawnBar(ReferencePictures::darkPalette(), nullptr));
}
