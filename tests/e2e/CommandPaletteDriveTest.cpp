// The command palette in the real vellox on the sample practice: the File menu's "Command Palette"
// opens it, a client's surname finds the matter and its first row opens it; "go to ma" runs the
// Go to Matters action.

#include "SamplePracticeDrive.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using CommandPaletteDriveTest = SamplePracticeDrive;

TEST_F(CommandPaletteDriveTest, AClientsSurnameOpensTheMatterAndAnActionGoesToTheMattersTable)
{
    ASSERT_TRUE(startApplication());
    const QString folder = matterFolderOf(QStringLiteral("2025-00001"));
    ASSERT_FALSE(folder.isEmpty());

    ASSERT_TRUE(control.wait(QStringLiteral("dashboard.search")));
    // The client's matter is offered once the index is read; on two processors that can come after
    // the palette opens.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Matter search index built"))) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("menu.file.command_palette")));
    ASSERT_TRUE(control.wait(QStringLiteral("palette.query")));
    ASSERT_TRUE(control.type(QStringLiteral("palette.query"), QStringLiteral("Harper")));
    ASSERT_TRUE(control.invoke(QStringLiteral("palette.first_result")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("palette.query")); }, 30'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PracticeFolders::holdsLockFile(folder); }, 20000))
        << app.logText().toStdString();

    ASSERT_TRUE(control.invoke(QStringLiteral("menu.file.command_palette")));
    ASSERT_TRUE(control.wait(QStringLiteral("palette.query")));
    EXPECT_EQ(control.read(QStringLiteral("palette.query")).value(QStringLiteral("text")).toString(), QString())
        << "each opening starts with an empty query";
    ASSERT_TRUE(control.type(QStringLiteral("palette.query"), QStringLiteral("go to ma")));
    ASSERT_TRUE(control.invoke(QStringLiteral("palette.first_result")));
    ASSERT_TRUE(control.wait(QStringLiteral("matters.summary")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PracticeFolders::holdsLockFile(folder); }, 20000))
        << "leaving for the table closes the matter";
    EXPECT_TRUE(app.quit());
}

} // namespace
