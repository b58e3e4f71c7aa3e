#include "LogCapture.h"

#include "ui/screen/SheetHost.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SheetHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        window->show();
        host = std::make_unique<SheetHost>(window.get());
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
    }

    SheetRequest request(const QString &id, bool startup = false)
    {
        return SheetRequest{.id = id, .name = u"sheet"_s, .startup = startup, .build = [this](QWidget *parent) {
                                auto *dialog = new QDialog(parent);
                                built.append(dialog);
                                return dialog;
                            }};
    }
    static bool goneSoon(const QPointer<QDialog> &sheet)
    {
        return QTest::qWaitFor([&] { return sheet.isNull(); }, 5000);
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<SheetHost> host;
    QList<QPointer<QDialog>> built;
};

// The host knows a sheet only by its request: it reports the open one's id, and tells of a close only
// when the sheet closed by itself or its user, never when it took the sheet away for another one or
// on dismiss().
TEST_F(SheetHostTest, ASheetClosedByItsUserIsReportedByItsRequestsId)
{
    QSignalSpy closed(host.get(), &SheetHost::sheetClosed);
    ASSERT_TRUE(host->present(request(u"one"_s)));
    ASSERT_EQ(built.size(), 1);
    EXPECT_EQ(built.first()->parentWidget(), window.get());
    EXPECT_EQ(built.first()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(host->openSheetId(), u"one"_s);

    ASSERT_TRUE(host->present(request(u"two"_s)));
    EXPECT_TRUE(goneSoon(built.first()));
    EXPECT_EQ(host->openSheetId(), u"two"_s);
    host->dismiss();
    EXPECT_TRUE(goneSoon(built.at(1)));
    EXPECT_FALSE(host->openSheetId());
    EXPECT_TRUE(closed.isEmpty());

    ASSERT_TRUE(host->present(request(u"three"_s)));
    QTest::keyClick(built.at(2), Qt::Key_Escape);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().first().toString(), u"three"_s);
    EXPECT_FALSE(host->openSheetId());
}

TEST_F(SheetHostTest, ARequestWithoutAFactoryIsLoggedOnceByNameAndLeavesTheOpenSheet)
{
    LogCapture log;
    ASSERT_TRUE(host->present(request(u"open"_s)));
    const SheetRequest nothing{.id = u"none"_s, .name = u"pythonSetup"_s, .startup = false, .build = {}};
    EXPECT_FALSE(host->present(nothing));
    EXPECT_FALSE(host->present(nothing));
    EXPECT_EQ(log.count(u"INFO"_s, u"No sheet is built for pythonSetup; it is left to its own handling"_s), 1);
    EXPECT_EQ(host->openSheetId(), u"open"_s);
    EXPECT_TRUE(built.first()->isVisible());
}

// A sheet opened from a control gives the keyboard back to it when it closes; where the sheet's
// answer drew the control anew, to the one drawn with its name, and where it gave way to another
// control (a step's button to the next step's), to the control now at its place, not to the
// window's first control or nowhere.
TEST_F(SheetHostTest, AClosedSheetGivesTheFocusBackToWhatOpenedItOrWhatTookItsPlace)
{
    struct Case
    {
        const char *change;
        // The opener is made anew under this name (empty: left as it is).
        QString madeAs;
        QString focused;
    };
    const Case cases[] = {
        {"left as it is", QString(), u"opener"_s},
        {"drawn anew with its name", u"opener"_s, u"opener"_s},
        {"given way to the next step's button", u"next"_s, u"next"_s},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.change);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        QList<QPushButton *> buttons;
        for (const QString &name : {u"first"_s, u"above"_s, u"opener"_s, u"below"_s}) {
            buttons.append(new QPushButton(name, &page));
            buttons.last()->setObjectName(name);
            column->addWidget(buttons.last());
        }
        column->addStretch(1);
        page.resize(300, 400);
        page.show();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        QPushButton *opener = buttons.at(2);
        opener->setFocus(Qt::TabFocusReason);

        auto *sheet = new QDialog(&page);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        host->open(sheet);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; }, 5000));
        if (!each.madeAs.isEmpty()) {
            // The answer draws the page anew while the sheet is still open, as a save does.
            auto *made = new QPushButton(each.madeAs, &page);
            made->setObjectName(each.madeAs);
            column->insertWidget(2, made);
            delete opener;
        }
        sheet->reject();
        // The window's focus, which it gives the keyboard as it becomes active again.
        const auto focused = [&page] { return page.focusWidget() ? page.focusWidget()->objectName() : u"nothing"_s; };
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == each.focused; }, 5000)) << qPrintable(focused());
    }
}

} // namespace
