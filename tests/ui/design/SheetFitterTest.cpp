#include "ui/design/SheetFitter.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Resizes `window` and waits until `sheet` has followed it to `expected`.
bool followsTo(QWidget &window, const QSize &windowSize, const QDialog &sheet, const QSize &expected)
{
    window.resize(windowSize);
    return QTest::qWaitFor([&] { return sheet.size() == expected; }, 2000);
}

} // namespace

TEST(SheetFitterTest, ASheetStaysWithinItsWindowAndTakesItsOwnSizeBackWhenThereIsRoom)
{
    SheetFitter fitter;
    QApplication::instance()->installEventFilter(&fitter);
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setMinimumSize(300, 250);
    sheet.resize(800, 500);
    sheet.show();

    // Shown over a smaller window it takes the window's size, over the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.size() == QSize(600, 400); }, 30'000)) << sheet.size().width();
    EXPECT_TRUE(window.geometry().contains(sheet.geometry()));
    // Never below its own minimum; back to the size it wants once the window has room again.
    EXPECT_TRUE(followsTo(window, {500, 200}, sheet, {500, 250}));
    EXPECT_TRUE(followsTo(window, {1000, 700}, sheet, {800, 500}));
    EXPECT_LE((sheet.geometry().center() - window.geometry().center()).manhattanLength(), 1);
    // A size the user gives it is the one it keeps wanting.
    sheet.resize(700, 450);
    QTest::qWait(50);
    EXPECT_TRUE(followsTo(window, {650, 420}, sheet, {650, 420}));
    EXPECT_TRUE(followsTo(window, {1000, 700}, sheet, {700, 450}));
    // Content that grew asks for more: as much as the window has, the whole once it has room.
    SheetFitter::resize(sheet, {750, 900});
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.size() == QSize(750, 700); }, 2000)) << sheet.size().height();
    EXPECT_TRUE(followsTo(window, {1000, 1000}, sheet, {750, 900}));
}
