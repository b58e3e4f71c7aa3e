#include "LogCapture.h"

#include "ui/screen/SheetHost.h"

#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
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

} // namespace
