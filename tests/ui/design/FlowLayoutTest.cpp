/*
 * Tests how FlowLayout breaks items into lines and what size and place it gives them. The fixture
 * holds three fixed-size items, and its tests lay them out at chosen widths through placedIn,
 * which asks the layout for its height first and so exercises both calculations together. A
 * separate test uses items that can shrink, one of them a wrapping label whose height depends on
 * its width.
 */
#include "ui/design/FlowLayout.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Three items 40, 60 and 30 wide and 10, 20 and 10 high, 6 apart.
class FlowLayoutTest : public testing::Test
{
protected:
    // The host is the parent of the layout and the items, and deletes them, so no teardown is
    // needed.
    void SetUp() override
    {
        layout = new FlowLayout(6, &host);
        for (const QSize size : {QSize(40, 10), QSize(60, 20), QSize(30, 10)}) {
            auto *item = new QWidget(&host);
            item->setFixedSize(size);
            layout->addWidget(item);
            items.append(item);
        }
    }
    // Gives positions in the order the items were added, relative to the host.
    QList<QPoint> placedIn(int width)
    {
        layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
        QList<QPoint> positions;
        for (const QWidget *item : std::as_const(items))
            positions.append(item->pos());
        return positions;
    }

    QWidget host;
    FlowLayout *layout = nullptr;
    QList<QWidget *> items;
};

TEST_F(FlowLayoutTest, WrapsWhenTheNextItemWouldNotFitAndRowsAreAsHighAsTheirTallest)
{
    struct Case
    {
        int width;
        QList<QPoint> positions;
        int height;
    };
    // All three need 40 + 6 + 60 + 6 + 30 = 142, so 142 fits exactly and 141 wraps the third to y
    // = 20 + 6 = 26, for a height of 36. At 100 the second would end at 106 and wraps to y = 16;
    // the third follows at x = 66 and ends at 96.
    const Case cases[] = {
        {500, {{0, 0}, {46, 0}, {112, 0}}, 20},
        {142, {{0, 0}, {46, 0}, {112, 0}}, 20},
        {141, {{0, 0}, {46, 0}, {0, 26}}, 36},
        {100, {{0, 0}, {0, 16}, {66, 16}}, 36},
        // An item wider than the row stands alone at its start.
        {20, {{0, 0}, {0, 16}, {0, 42}}, 52},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(layout->heightForWidth(test.width), test.height) << test.width;
        EXPECT_EQ(placedIn(test.width), test.positions) << test.width;
    }
}

TEST_F(FlowLayoutTest, AnItemAlignedRightGoesToItsLinesRightEndAndOneJustifiedTakesTheRestOfIt)
{
    // The second item, 60 wide, with its width free to grow.
    items.at(1)->setMinimumSize(60, 20);
    items.at(1)->setMaximumSize(QWIDGETSIZE_MAX, 20);
    struct Case
    {
        Qt::Alignment alignment;
        int width;
        QList<QRect> placed;
    };
    // At 200 the right-aligned item starts at 200 - 60 = 140, and the justified one spans 200 - 46
    // = 154.
    const Case cases[] = {
        // Beside the first; the third, after it, wraps.
        {Qt::AlignRight, 200, {{0, 0, 40, 10}, {140, 0, 60, 20}, {0, 26, 30, 10}}},
        // On a line of its own.
        {Qt::AlignRight, 100, {{0, 0, 40, 10}, {40, 16, 60, 20}, {0, 42, 30, 10}}},
        {Qt::AlignJustify, 200, {{0, 0, 40, 10}, {46, 0, 154, 20}, {0, 26, 30, 10}}},
        {Qt::AlignJustify, 100, {{0, 0, 40, 10}, {0, 16, 100, 20}, {0, 42, 30, 10}}},
    };
    for (const Case &test : cases) {
        layout->setAlignment(items.at(1), test.alignment);
        // Called only to lay the items out; the whole rectangles are read below, since justifying
        // changes widths as well.
        placedIn(test.width);
        QList<QRect> placed;
        for (const QWidget *item : std::as_const(items))
            placed.append(item->geometry());
        EXPECT_EQ(placed, test.placed) << int(test.alignment) << ' ' << test.width;
    }
}

TEST(FlowLayoutNarrowingTest, NarrowsAnItemWiderThanTheLineToItAsFarAsItsMinimumAndAsHighAsItThenNeeds)
{
    QWidget host;
    auto *layout = new FlowLayout(6, &host);
    auto *note = new QLabel(QStringLiteral("A note long enough to need two or three lines when narrow"), &host);
    note->setWordWrap(true);
    auto *stiff = new QWidget(&host);
    stiff->setMinimumSize(90, 10);
    layout->addWidget(note);
    layout->addWidget(stiff);
    const int width = note->sizeHint().width() / 2;
    // The stiff item must fit at this width, so that the first layout narrows only the note.
    ASSERT_GT(width, 90);
    layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
    EXPECT_EQ(note->width(), width);
    EXPECT_EQ(note->height(), note->heightForWidth(width));
    EXPECT_GT(note->height(), note->sizeHint().height());
    // The note fills its line, so the next item starts one spacing below it.
    EXPECT_EQ(stiff->pos(), QPoint(0, note->height() + 6));
    // Not below its minimum: it stands past the line's end.
    layout->setGeometry(QRect(0, 0, 60, layout->heightForWidth(60)));
    EXPECT_EQ(stiff->width(), 90);
}

} // namespace
