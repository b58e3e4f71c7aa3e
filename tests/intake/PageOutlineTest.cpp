#include "intake/PageOutline.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// A sheet photographed at an angle on a grey desk, lit unevenly: white paper, a black bar along its
// top edge and a black square at its bottom right.
QImage photographedSheet(const PageOutline::Corners &corners)
{
    QImage picture(1200, 1600, QImage::Format_Grayscale8);
    picture.fill(90);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QTransform toPicture;
    EXPECT_TRUE(QTransform::quadToQuad(QPolygonF({QPointF(0, 0), QPointF(210, 0), QPointF(210, 297), QPointF(0, 297)}),
                                       QPolygonF({corners[0], corners[1], corners[2], corners[3]}), toPicture));
    painter.setTransform(toPicture);
    painter.fillRect(QRectF(0, 0, 210, 297), QColor(235, 235, 235));
    painter.fillRect(QRectF(20, 20, 170, 12), Qt::black);
    painter.fillRect(QRectF(170, 257, 20, 20), Qt::black);
    for (int line = 0; line < 20; ++line)
        painter.fillRect(QRectF(20, 50 + line * 10, 120, 4), Qt::black);
    painter.end();
    return picture;
}

double darkness(const QImage &grey, const QRectF &area)
{
    double sum = 0;
    int count = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            sum += 255 - grey.constScanLine(y)[x];
            ++count;
        }
    }
    return count ? sum / count / 255.0 : 0;
}

} // namespace

TEST(PageOutlineTest, APhotographedSheetIsFoundAndDrawnSquareOn)
{
    const PageOutline::Corners corners{QPointF(180, 140), QPointF(1010, 190), QPointF(1080, 1450), QPointF(120, 1400)};
    const QImage picture = photographedSheet(corners);

    const std::optional<PageOutline::Corners> found = PageOutline::find(picture);
    ASSERT_TRUE(found);
    for (size_t index = 0; index < corners.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(found->at(index).x(), corners.at(index).x(), 12);
        EXPECT_NEAR(found->at(index).y(), corners.at(index).y(), 12);
    }

    const QImage flat = PageOutline::flattened(picture, *found, 1000);
    ASSERT_FALSE(flat.isNull());
    EXPECT_EQ(std::max(flat.width(), flat.height()), 1000);
    EXPECT_NEAR(double(flat.height()) / flat.width(), 297.0 / 210.0, 0.08);
    // The bar stands along the top and the square at the bottom right, square to the edges.
    const double scale = flat.width() / 210.0;
    EXPECT_GT(darkness(flat, QRectF(25 * scale, 22 * scale, 160 * scale, 8 * scale)), 0.8);
    EXPECT_GT(darkness(flat, QRectF(173 * scale, 260 * scale, 14 * scale, 14 * scale)), 0.8);
    EXPECT_LT(darkness(flat, QRectF(150 * scale, 100 * scale, 40 * scale, 100 * scale)), 0.2);
}

TEST(PageOutlineTest, PicturesThatArePaperToTheirEdgesOrHoldNoSheetHaveNoOutline)
{
    QImage scan(800, 1100, QImage::Format_Grayscale8);
    scan.fill(250);
    QPainter painter(&scan);
    for (int line = 0; line < 30; ++line)
        painter.fillRect(QRectF(80, 80 + line * 30, 500, 8), Qt::black);
    painter.end();
    EXPECT_FALSE(PageOutline::find(scan));

    // Paper to the edges lit from one side: its lit half is no sheet on a darker surface.
    QImage sideLit(900, 1200, QImage::Format_Grayscale8);
    for (int y = 0; y < sideLit.height(); ++y) {
        uchar *row = sideLit.scanLine(y);
        for (int x = 0; x < sideLit.width(); ++x)
            row[x] = uchar(250 - 80 * x / sideLit.width());
    }
    EXPECT_FALSE(PageOutline::find(sideLit));

    QImage desk(800, 1100, QImage::Format_Grayscale8);
    desk.fill(90);
    EXPECT_FALSE(PageOutline::find(desk));

    // A small card on the desk is not a page.
    QImage card = desk;
    QPainter cardPainter(&card);
    cardPainter.fillRect(QRectF(300, 400, 200, 130), QColor(240, 240, 240));
    cardPainter.end();
    EXPECT_FALSE(PageOutline::find(card));
}

TEST(PageOutlineTest, ASheetLiesOnItsDeskAFramePrintedOnPaperOnNothing)
{
    const PageOutline::Corners corners{QPointF(180, 140), QPointF(1010, 190), QPointF(1080, 1450), QPointF(120, 1400)};
    const QImage photograph = photographedSheet(corners);
    const std::optional<PageOutline::Corners> sheet = PageOutline::find(photograph);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(PageOutline::liesOnSurface(photograph, *sheet));

    // A certificate scanned with the border printed about its text: inside the frame is a bright
    // four-sided region much like a sheet, but there is paper outside it as well.
    QImage framed(1200, 1600, QImage::Format_Grayscale8);
    framed.fill(250);
    QPainter painter(&framed);
    painter.setPen(QPen(Qt::black, 14));
    painter.drawRect(QRect(110, 110, 980, 1380));
    for (int line = 0; line < 30; ++line)
        painter.fillRect(QRectF(200, 200 + line * 40, 600, 10), Qt::black);
    painter.end();
    const PageOutline::Corners frame{QPointF(117, 117), QPointF(1083, 117), QPointF(1083, 1483), QPointF(117, 1483)};
    EXPECT_FALSE(PageOutline::liesOnSurface(framed, frame));
    if (const std::optional<PageOutline::Corners> found = PageOutline::find(framed)) {
        EXPECT_FALSE(PageOutline::liesOnSurface(framed, *found));
    }
}

TEST(PageOutlineTest, APageLitUnevenlyComesOutWhiteWithItsPrintAsDarkAsItWas)
{
    // Paper from 245 at the left to 115 at the right, and a soft shadow over the lower left; lines
    // of print at 0.4 of the paper's shade there, a heading bar and a box filled dark.
    QImage page(1200, 1600, QImage::Format_Grayscale8);
    const auto paperAt = [&page](int x, int y) {
        const double lamp = 245.0 - 130.0 * x / page.width();
        // The shadow's edge fades over 200 pixels, a tenth of the page's length or so.
        const double across = std::clamp((600.0 - x) / 200.0, 0.0, 1.0);
        const double down = std::clamp((y - 900.0) / 200.0, 0.0, 1.0);
        return lamp * (1.0 - 0.3 * across * down);
    };
    const auto inPrint = [](int x, int y) {
        const bool line = x >= 60 && x < 1140 && y >= 200 && y < 1500 && (y - 200) % 40 < 5 && (x / 9) % 3 != 2;
        const bool bar = x >= 60 && x < 1140 && y >= 80 && y < 130;
        const bool box = x >= 900 && x < 1000 && y >= 1520 && y < 1580;
        return line || bar || box;
    };
    for (int y = 0; y < page.height(); ++y) {
        uchar *row = page.scanLine(y);
        for (int x = 0; x < page.width(); ++x)
            row[x] = uchar(std::lround(paperAt(x, y) * (inPrint(x, y) ? 0.4 : 1.0)));
    }

    const QImage lit = PageOutline::evenlyLit(page);
    ASSERT_EQ(lit.size(), page.size());
    ASSERT_EQ(lit.format(), QImage::Format_Grayscale8);
    // One threshold now parts print from paper all over the page, lamp side, far side and shadow.
    int darkestPaper = 255;
    int lightestPrint = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const int shade = lit.constScanLine(y)[x];
            // Not the rows and columns where paper and print meet: interpolation softens them.
            if (inPrint(x, y) && inPrint(x - 1, y) && inPrint(x + 1, y) && inPrint(x, y - 1) && inPrint(x, y + 1))
                lightestPrint = std::max(lightestPrint, shade);
            else if (!inPrint(x, y) && !inPrint(x, y - 2) && !inPrint(x, y + 2) && !inPrint(x - 2, y)
                     && !inPrint(x + 2, y))
                darkestPaper = std::min(darkestPaper, shade);
        }
    }
    EXPECT_GE(darkestPaper, 225);
    EXPECT_LE(lightestPrint, 125);

    // A picture of another format is left as it is.
    const QImage colour = page.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PageOutline::evenlyLit(colour), colour);
}
