// Two real applications on one matters root, as two computers share one: the matter is handed from
// one to the other and back, each taking over from a window that watched it read-only while the
// other edited and saved it, and neither loses what the other saved; a take-over after the other
// renamed the matter's folder finds it by the matter's number.

#include "DriveTestSupport.h"
#include "PracticeFolders.h"
#include "RunningApplication.h"

#include "records/MatterMetadata.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace {

using PracticeFolders::holdsLockFile;
using PracticeFolders::matterFolder;

const QString kNumber = QStringLiteral("2025-00001");

QString storedValue(const QString &folder, const QString &key)
{
    const auto stored = MatterMetadata::load(folder);
    return stored ? stored->customData.value(key) : QString();
}

// Types `marker` after the field's value and saves; true once the file holds it.
bool editAndSave(RunningApplication &app, const QString &folder, const QString &key, const QString &marker)
{
    ControlSocketClient &control = app.control();
    const QString field = QStringLiteral("matter.field.") + key;
    // The sidebar's rows come once the matter has loaded, after its lock is taken.
    const QString block = QStringLiteral("matter.sidebar.block.purchase-property");
    return control.wait(block, 20000) && control.invoke(block) && control.wait(field, 20000)
        && control.type(field, marker) && control.invoke(QStringLiteral("matter.save"))
        && QTest::qWaitFor([&] { return storedValue(folder, key).endsWith(marker); }, 20000);
}

// Two applications on one matters root, both started: the first holds the matter and the second
// watches it read-only.
class MatterHandOverDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(first.start()) << first.error().toStdString();
        root = first.path(QStringLiteral("practice/matters"));
        second.useMattersRoot(root);
        ASSERT_TRUE(second.start()) << second.error().toStdString();
        ASSERT_TRUE(first.waitForStartUp());
        ASSERT_TRUE(second.waitForStartUp());
        folder = matterFolder(root, kNumber);
        ASSERT_FALSE(folder.isEmpty());

        // The first edits; the second opens the matter after it and watches read-only.
        ASSERT_TRUE(openThroughLink(first, kNumber));
        ASSERT_TRUE(QTest::qWaitFor([&] { return holdsLockFile(folder); }, 20000)) << first.logText().toStdString();
        ASSERT_TRUE(openThroughLink(second, kNumber));
        ASSERT_TRUE(second.control().wait(QStringLiteral("matter.lock.take_over"), 20000))
            << second.logText().toStdString();
    }

    RunningApplication first;
    RunningApplication second;
    QString root;
    QString folder;
};

TEST_F(MatterHandOverDriveTest, TakingOverFromAnotherComputerKeepsWhatItSaved)
{
    struct Side
    {
        RunningApplication *app;
        QString key;
        QString markers; // what it has typed so far
    };
    std::array<Side, 2> sides{Side{&first, QStringLiteral("vendor.solicitor"), {}},
                              Side{&second, QStringLiteral("vendor.names"), {}}};
    // Each round the holder edits, saves and closes, and the other takes over: there and back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Side &editor = sides.at(round % 2);
        Side &watcher = sides.at((round + 1) % 2);
        const QString marker = QStringLiteral(" r%1").arg(round);
        ASSERT_TRUE(editAndSave(*editor.app, folder, editor.key, marker)) << editor.app->logText().toStdString();
        editor.markers += marker;

        // The editor closes; the watcher takes over, edits its own field and saves.
        ASSERT_TRUE(editor.app->control().invoke(QStringLiteral("matter.header.back")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !holdsLockFile(folder); }, 20000));
        ControlSocketClient &taker = watcher.app->control();
        ASSERT_TRUE(taker.invoke(QStringLiteral("matter.lock.take_over")));
        ASSERT_TRUE(taker.wait(QStringLiteral("alert.accept"), 10000));
        ASSERT_TRUE(taker.invoke(QStringLiteral("alert.accept")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return holdsLockFile(folder); }, 20000));
        const QString next = QStringLiteral(" r%1").arg(round) + QStringLiteral("b");
        ASSERT_TRUE(editAndSave(*watcher.app, folder, watcher.key, next)) << watcher.app->logText().toStdString();
        watcher.markers += next;

        // Both edits are in the file.
        EXPECT_TRUE(storedValue(folder, editor.key).endsWith(editor.markers));
        EXPECT_TRUE(storedValue(folder, watcher.key).endsWith(watcher.markers));

        // The editor opens the matter again and watches in its turn.
        ASSERT_TRUE(openThroughLink(*editor.app, kNumber));
        ASSERT_TRUE(editor.app->control().wait(QStringLiteral("matter.lock.take_over"), 20000))
            << editor.app->logText().toStdString();
    }

    EXPECT_TRUE(first.quit());
    EXPECT_TRUE(second.quit());
}

TEST_F(MatterHandOverDriveTest, ATakeOverAfterTheOtherRenamedTheFolderFindsItByTheNumber)
{
    // The first, holding it, changes the surname, which renames the folder, and closes; the
    // second's take-over finds the folder by the matter's number and saves there.
    ControlSocketClient &renamer = first.control();
    ASSERT_TRUE(renamer.wait(QStringLiteral("matter.sidebar.block.purchase-purchaser"), 20000));
    ASSERT_TRUE(renamer.invoke(QStringLiteral("matter.sidebar.block.purchase-purchaser")));
    ASSERT_TRUE(renamer.wait(QStringLiteral("matter.field.client.surname"), 20000));
    ASSERT_TRUE(renamer.type(QStringLiteral("matter.field.client.surname"), QStringLiteral("ton")));
    ASSERT_TRUE(renamer.invoke(QStringLiteral("matter.save")));
    QString renamed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            renamed = matterFolder(root, kNumber);
            return !renamed.isEmpty() && renamed != folder;
        },
        20000))
        << first.logText().toStdString();
    ASSERT_TRUE(renamer.invoke(QStringLiteral("matter.header.back")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holdsLockFile(renamed); }, 20000));
    ControlSocketClient &taker = second.control();
    ASSERT_TRUE(taker.invoke(QStringLiteral("matter.lock.take_over")));
    ASSERT_TRUE(taker.wait(QStringLiteral("alert.accept"), 10000));
    ASSERT_TRUE(taker.invoke(QStringLiteral("alert.accept")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsLockFile(renamed); }, 20000)) << second.logText().toStdString();
    ASSERT_TRUE(editAndSave(second, renamed, QStringLiteral("vendor.names"), QStringLiteral(" moved")))
        << second.logText().toStdString();
    const auto stored = MatterMetadata::load(renamed);
    ASSERT_TRUE(stored && stored->clients);
    EXPECT_TRUE(stored->clients->first().surname.endsWith(QStringLiteral("ton")));
    EXPECT_EQ(matterFolder(root, kNumber), renamed);

    EXPECT_TRUE(first.quit());
    EXPECT_TRUE(second.quit());
}

} // namespace
