// The real vellox executable on a copy of the sample practice: the probate matter's overview moves
// the matter to another stage once the confirmation is accepted, and the autosave writes it; its
// institutions summary counts the matter's institutions and leads to the Institutions tab.

#include "DriveTestSupport.h"
#include "PracticeFolders.h"
#include "RunningApplication.h"

#include "records/MatterMetadata.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using PracticeFolders::matterFolder;

QString storedStage(const QString &root)
{
    const QString folder = matterFolder(root, QStringLiteral("2025-00002"));
    if (folder.isEmpty())
        return {};
    const auto saved = MatterMetadata::load(folder);
    return saved ? saved->customData.value(QStringLiteral("matter.current_stage")) : QString();
}

TEST(MatterOverviewDriveTest, TheTimelineMovesTheProbateMatterToTheStageAccepted)
{
    RunningApplication app;
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    ControlSocketClient &control = app.control();
    ASSERT_TRUE(app.waitForStartUp());
    const QString root = app.path(QStringLiteral("practice/matters"));
    ASSERT_NE(storedStage(root), QStringLiteral("Notice and Application"));

    ASSERT_TRUE(openThroughLink(app, QStringLiteral("2025-00002")));

    const QString stage = QStringLiteral("matter.overview.set_stage.notice_and_application");
    ASSERT_TRUE(control.wait(stage, 20000)) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(stage));
    ASSERT_TRUE(control.wait(QStringLiteral("alert.accept"), 10000));
    ASSERT_TRUE(control.invoke(QStringLiteral("alert.accept")));

    EXPECT_TRUE(QTest::qWaitFor([&] { return storedStage(root) == QStringLiteral("Notice and Application"); }, 20000))
        << app.logText().toStdString();
    EXPECT_TRUE(app.quit());
}

TEST(MatterOverviewDriveTest, TheInstitutionsCountLeadsToTheInstitutionsTab)
{
    RunningApplication app;
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    ControlSocketClient &control = app.control();
    ASSERT_TRUE(app.waitForStartUp());

    ASSERT_TRUE(openThroughLink(app, QStringLiteral("2025-00002")));

    const QString count = QStringLiteral("matter.overview.go_to_institutions");
    ASSERT_TRUE(control.wait(count, 20000)) << app.logText().toStdString();
    EXPECT_EQ(control.read(count).value(QStringLiteral("text")).toString(), QStringLiteral("2"));
    ASSERT_TRUE(control.invoke(count));

    // The overview gives way to the Institutions tab.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !control.read(count).value(QStringLiteral("ok")).toBool(); }, 10000));
    EXPECT_TRUE(app.quit());
}

} // namespace
