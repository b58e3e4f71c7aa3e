/*
 * Compares, pixel for pixel, what ViewItemTextPainter paints for a table cell with what the
 * table's style paints for the same option. Both pictures are made by drawn() on like canvases,
 * from an option that cell() builds and the test then changes. The first test carries one option
 * and one painter through a run of changes, so a kept layout reused for the wrong cell would show
 * as a difference. The second makes a new option for each case and expects no layout to be kept.
 * Equal pictures alone would also come from handing each cell to the style, so kept() tells the
 * two paths apart.
 */
#include "ReferencePicture.h"

#include "ui/design/ViewItemTextPainter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Leaves a margin around the boxes drawn in it: the widest, 230 from x = 8, ends at column 237 of
// 0 to 239, and a box 28 high moved down to y = 3 ends at row 30 of 0 to 31.
constexpr QSize kCanvas(240, 32);

// A cell of a table's row as a delegate's initStyleOption leaves it: one line of text over the
// row's background, in a box narrower than the canvas so that the edges show too.
QStyleOptionViewItem cell(const QTableView &table, const QString &text)
{
    QStyleOptionViewItem option;
    // Comes before the other fields: it takes rect, state and direction from the table and would
    // overwrite what is set below.
    option.initFrom(&table);
    // initFrom leaves this unset, and byStyle reaches the style through it, so the table must
    // outlive the option.
    option.widget = &table;
    option.rect = QRect(8, 2, 160, 28);
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideRight;
    // The table is never shown, so initFrom does not find it in an active window. Later steps
    // clear these two flags one at a time.
    option.state |= QStyle::State_Enabled | QStyle::State_Active;
    option.viewItemPosition = QStyleOptionViewItem::Middle;
    option.showDecorationSelected = true; // as a table's cells are
    return option;
}

QImage drawn(const std::function<void(QPainter &)> &draw)
{
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The same fill for both pictures keeps the areas that
    // neither draws equal, and a pixel drawn by only one of them stands out.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    draw(painter);
    // Painting has to be over before the image is handed out; otherwise the painter would stay
    // open on it until its destructor ran.
    painter.end();
    return image;
}

QImage byStyle(const QStyleOptionViewItem &option)
{
    return drawn([&](QPainter &painter) {
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, option.widget);
    });
}

QImage byPainter(const ViewItemTextPainter &text, const QStyleOptionViewItem &option)
{
    return drawn([&](QPainter &painter) { text.paint(&painter, option); });
}

} // namespace

// One painter through a run of cells, each changing one thing the text's drawing depends on from the
// one before (a run that comes back to an earlier cell reads its kept layout): every cell is drawn
// to the pixel as the style draws it.
TEST(ViewItemTextPainterTest, EachCellIsDrawnAsTheStyleDrawsItAfterEveryChange)
{
    QTableView table;
    ASSERT_EQ(table.style()->name(), QStringLiteral("fusion")) << "the style whose drawing the painter follows";
    QFont bold = table.font();
    bold.setBold(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Gives the fixed-width font the table's size, so that its step does not change the size along
    // with the family.
    fixed.setPointSizeF(table.font().pointSizeF());

    struct Step
    {
        const char *change;
        std::function<void(QStyleOptionViewItem &)> apply;
    };
    // The order matters, as changes add up until the last step builds the option anew: the bold
    // font is applied to the long text in a box 90 wide and 20 high at y = 3, and the dark palette
    // and the selection hold for the steps after them.
    const Step steps[] = {
        {"a short text", [](QStyleOptionViewItem &) {}},
        {"another text", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("NGUYEN Linh"); }},
        {"a text too long for its box, elided",
         [](QStyleOptionViewItem &o) { o.text = QStringLiteral("HARPER Olivia & HARPER Daniel & HARPER Amelia"); }},
        {"the box wide enough for it", [](QStyleOptionViewItem &o) { o.rect.setWidth(230); }},
        {"the box narrowed again", [](QStyleOptionViewItem &o) { o.rect.setWidth(90); }},
        {"the box moved down a pixel", [](QStyleOptionViewItem &o) { o.rect.translate(0, 1); }},
        {"a shorter row", [](QStyleOptionViewItem &o) { o.rect.setHeight(20); }},
        {"a bold font", [&](QStyleOptionViewItem &o) { o.font = bold; }},
        {"a fixed-width font", [&](QStyleOptionViewItem &o) { o.font = fixed; }},
        {"a larger size", [](QStyleOptionViewItem &o) { o.font.setPointSizeF(o.font.pointSizeF() * 1.5); }},
        {"the dark palette", [](QStyleOptionViewItem &o) { o.palette = ReferencePictures::darkPalette(); }},
        {"another text colour", [](QStyleOptionViewItem &o) { o.palette.setColor(QPalette::Text, Qt::darkRed); }},
        {"selected", [](QStyleOptionViewItem &o) { o.state |= QStyle::State_Selected; }},
        {"the current cell", [](QStyleOptionViewItem &o) { o.state |= QStyle::State_HasFocus; }},
        {"under the pointer", [](QStyleOptionViewItem &o) { o.state |= QStyle::State_MouseOver; }},
        {"in an inactive window", [](QStyleOptionViewItem &o) { o.state &= ~QStyle::State_Active; }},
        {"disabled", [](QStyleOptionViewItem &o) { o.state &= ~QStyle::State_Enabled; }},
        {"aligned right", [](QStyleOptionViewItem &o) { o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter; }},
        {"aligned to the top", [](QStyleOptionViewItem &o) { o.displayAlignment = Qt::AlignLeft | Qt::AlignTop; }},
        {"elided in the middle", [](QStyleOptionViewItem &o) { o.textElideMode = Qt::ElideMiddle; }},
        {"right to left",
         [](QStyleOptionViewItem &o) {
             o.direction = Qt::RightToLeft;
             // Hebrew and accented Latin letters in one line give runs of both directions to lay
             // out.
             o.text = QStringLiteral("\u05e9\u05dc\u05d5\u05dd Jos\u00e9 \u00c9lise");
         }},
        {"a text with diacritics and a dash",
         [](QStyleOptionViewItem &o) {
             // Put back by hand, since the option still carries the direction of the step before.
             o.direction = Qt::LeftToRight;
             o.text = QStringLiteral("\u00c9LISE Zo\u00eb \u2014 Conveyancing");
         }},
        {"back to the first text", [&](QStyleOptionViewItem &o) { o = cell(table, QStringLiteral("RAMAN Priya")); }},
    };

    ViewItemTextPainter text;
    QStyleOptionViewItem option = cell(table, QStringLiteral("RAMAN Priya"));
    for (const Step &step : steps) {
        step.apply(option);
        // EXPECT lets the run go on after a difference, and the step's name tells where each one
        // came in.
        EXPECT_EQ(byPainter(text, option), byStyle(option)) << "after " << step.change;
    }
    EXPECT_GT(text.kept(), 0) << "the texts were drawn from kept layouts, not left to the style";
}

// Cells the style draws other than as one plain line are the style's own.
TEST(ViewItemTextPainterTest, CellsOtherThanOnePlainLineAreLeftToTheStyle)
{
    QTableView table;
    QPixmap icon(12, 12);
    icon.fill(Qt::darkGreen);
    const std::function<void(QStyleOptionViewItem &)> cases[] = {
        [](QStyleOptionViewItem &o) { o.text.clear(); },
        [](QStyleOptionViewItem &o) { o.text = QStringLiteral("Two\nlines"); },
        [](QStyleOptionViewItem &o) { o.features |= QStyleOptionViewItem::WrapText; },
        [](QStyleOptionViewItem &o) {
            // Selected where only the text's own box shows the selection, as in a list.
            o.showDecorationSelected = false;
            o.state |= QStyle::State_Selected;
        },
        [](QStyleOptionViewItem &o) {
            // The style draws the box for this flag; checkState only chooses how it looks.
            o.features |= QStyleOptionViewItem::HasCheckIndicator;
            o.checkState = Qt::Checked;
        },
        [&](QStyleOptionViewItem &o) {
            o.features |= QStyleOptionViewItem::HasDecoration;
            o.icon = QIcon(icon);
            o.decorationSize = icon.size();
        },
    };
    // Shared by the cases, so a layout kept for whichever of them would make the count at the end
    // differ from 0.
    ViewItemTextPainter text;
    for (const auto &apply : cases) {
        // Made anew in each round, so that no case carries over the change of the one before.
        QStyleOptionViewItem option = cell(table, QStringLiteral("HARPER Olivia & HARPER Daniel & HARPER Amelia"));
        apply(option);
        EXPECT_EQ(byPainter(text, option), byStyle(option));
    }
    EXPECT_EQ(text.kept(), 0);
}
