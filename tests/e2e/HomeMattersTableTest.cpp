// The home window's matters table in the real vellox on the sample practice: go to Matters, read
// the summary, narrow the list by a client's name, open the matter from its row in the main window
// and go back to the dashboard.

#include "SamplePracticeDrive.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using HomeMattersTableTest = SamplePracticeDrive;

TEST_F(HomeMattersTableTest, FilterAndOpenAMatterFromTheTableThenGoBackToTheDashboard)
{
    ASSERT_TRUE(startApplication());

    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.matters")));
    ASSERT_TRUE(control.wait(QStringLiteral("matters.summary")));
    ASSERT_TRUE(control.wait(QStringLiteral("matters.row.2025-00001")));
    const QString summary = control.read(QStringLiteral("matters.summary")).value(QStringLiteral("text")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+ active matters\. Double-click to open\.$)"))
                    .match(summary)
                    .hasMatch())
        << summary.toStdString();

    // The client's name narrows the rows to that matter.
    ASSERT_TRUE(control.type(QStringLiteral("matters.filter"), QStringLiteral("harper")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !registered(control, QStringLiteral("matters.row.2025-00002")); }, 30'000));
    ASSERT_TRUE(registered(control, QStringLiteral("matters.row.2025-00001")));
    EXPECT_EQ(control.read(QStringLiteral("matters.summary")).value(QStringLiteral("text")).toString(), summary);

    // Its row opens the matter in the main window: the table and the quick actions make way for it,
    // and its folder holds this user's lock file.
    const QString folder = matterFolderOf(QStringLiteral("2025-00001"));
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(control.invoke(QStringLiteral("matters.row.2025-00001")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("matters.summary")); }, 30'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !registered(control, QStringLiteral("dashboard.new_matter")); }, 30'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PracticeFolders::holdsLockFile(folder); }, 20000))
        << app.logText().toStdString();

    // The dashboard closes the matter: the lock file is gone.
    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.dashboard")));
    ASSERT_TRUE(control.wait(QStringLiteral("dashboard.new_matter")));
    EXPECT_FALSE(registered(control, QStringLiteral("matters.summary")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PracticeFolders::holdsLockFile(folder); }, 20000))
        << app.logText().toStdString();

    const QJsonObject grabbed = control.ask({{QStringLiteral("command"), QStringLiteral("grab")},
                                             {QStringLiteral("window"), QStringLiteral("main")},
                                             {QStringLiteral("path"), app.path(QStringLiteral("home.png"))}});
    EXPECT_TRUE(grabbed.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(QFile::exists(app.path(QStringLiteral("home.png"))));
    EXPECT_TRUE(app.quit());
}

// By the keyboard alone: Tab goes from the filter to the column headings, into the table and on out of
// it (the arrow keys move between its rows), round the window and back to the filter.
TEST_F(HomeMattersTableTest, TabGoesIntoTheTableAndOutAgain)
{
    ASSERT_TRUE(startApplication());
    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.matters")));
    ASSERT_TRUE(control.wait(QStringLiteral("matters.row.2025-00001")));
    ASSERT_TRUE(control.type(QStringLiteral("matters.filter"), QString())); // the focus, as a click

    const QStringList met = tabRound(control);
    ASSERT_FALSE(met.isEmpty());
    EXPECT_EQ(met.first(), QStringLiteral("matters.filter"));
    EXPECT_EQ(met.mid(1, 2), (QStringList{QStringLiteral("matters.columns"), QStringLiteral("matters.table")}))
        << met.join(u' ').toStdString();
    EXPECT_EQ(met.count(QStringLiteral("matters.table")), 1) << met.join(u' ').toStdString();
    EXPECT_LT(met.size(), 20) << met.join(u' ').toStdString(); // came round
    EXPECT_TRUE(met.contains(QStringLiteral("dashboard.new_matter"))) << met.join(u' ').toStdString();
    EXPECT_TRUE(app.quit());
}

// A matter whose folder the save renamed (after its Folder Label) opens again from its row: the
// table names the folder by its new name at once, without a rebuild of the index.
TEST_F(HomeMattersTableTest, AMatterRenamedThroughItsFolderLabelOpensAgainFromItsRow)
{
    ASSERT_TRUE(startApplication());
    const QString root = mattersRoot();
    const QString original = PracticeFolders::matterFolder(root, QStringLiteral("2025-00001"));
    ASSERT_FALSE(original.isEmpty());

    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.matters")));
    ASSERT_TRUE(control.wait(QStringLiteral("matters.row.2025-00001")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matters.row.2025-00001")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.sidebar.block.purchase-purchaser"), 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.sidebar.block.purchase-purchaser")));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.field.matter.name"), 20000));
    ASSERT_TRUE(control.type(QStringLiteral("matter.field.matter.name"), QStringLiteral("Relabelled")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.save")));

    QString renamed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            renamed = PracticeFolders::matterFolder(root, QStringLiteral("2025-00001"));
            return !renamed.isEmpty() && renamed != original;
        },
        20000))
        << app.logText().toStdString();
    EXPECT_TRUE(renamed.contains(QStringLiteral("Relabelled"))) << renamed.toStdString();

    ASSERT_TRUE(control.invoke(QStringLiteral("matter.header.back")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PracticeFolders::holdsLockFile(renamed); }, 20000));
    ASSERT_TRUE(control.invoke(QStringLiteral("menu.go.matters")));
    ASSERT_TRUE(control.wait(QStringLiteral("matters.row.2025-00001")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matters.row.2025-00001")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PracticeFolders::holdsLockFile(renamed); }, 20000))
        << app.logText().toStdString();
    EXPECT_TRUE(registered(control, QStringLiteral("matter.save")));
    EXPECT_FALSE(app.logText().contains(QStringLiteral("Failed to load matter")));
    EXPECT_TRUE(app.quit());
}

} // namespace
