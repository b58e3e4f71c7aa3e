#include "LogCapture.h"
#include "ShellFixture.h"

#include "app/AppDelegate.h"
#include "app/ExternalEntryPoints.h"
#include "app/ReminderReconcileTriggers.h"
#include "app/SystemEventMonitor.h"
#include "dashboard/CorrespondenceAlertWatchService.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/files/AppPaths.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterLockScheduler.h"
#include "matters/MatterSearchService.h"
#include "platform/NotificationCenter.h"
#include "reminders/NotificationStateStore.h"

#include <QFileInfo>
#include <QTest>
#include <QThreadPool>

#include <utility>

using namespace std::chrono_literals;

namespace {

class AppDelegateTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        entries = std::make_unique<ExternalEntryPoints>(
            ExternalEntryPoints::Actions{.openMatter = [this](const QString &number) { opened.append(number); }},
            clock);
        monitor = std::make_unique<SystemEventMonitor>(clock);
        delegate = std::make_unique<AppDelegate>(
            *services, *entries, *monitor,
            AppDelegate::Options{.noNotifications = true, .placeMainWindow = [this] { ++placements; }});
    }
    void TearDown() override
    {
        delegate.reset();
        monitor.reset();
        entries.reset();
        ShellFixture::TearDown();
    }

    std::unique_ptr<ExternalEntryPoints> entries;
    std::unique_ptr<SystemEventMonitor> monitor;
    std::unique_ptr<AppDelegate> delegate;
    QStringList opened;
    int placements = 0;
};

TEST_F(AppDelegateTest, LaunchCleansUpPlacesTheWindowAndRoutesNotificationClicks)
{
    const QString stale = QDir(AppPaths::privateTempDirectory()).filePath(QStringLiteral("context_old.json"));
    const QString fresh = QDir(AppPaths::privateTempDirectory()).filePath(QStringLiteral("context_new.json"));
    for (const QString &file : {stale, fresh}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    // Ages on the services' clock: two days for the left-over file, none for a running engine's.
    for (const auto &[file, age] : {std::pair{stale, 2}, std::pair{fresh, 0}}) {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        touched.setFileTime(clock.now().addDays(-age), QFileDevice::FileModificationTime);
    }

    LogCapture log;
    delegate->applicationDidFinishLaunching();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh)); // a running engine's file stays
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Vellox Devoz started")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Runtime context: app=")));

    EXPECT_EQ(placements, 0);
    clock.advance(100ms);
    EXPECT_EQ(placements, 1);

    emit services->notificationCenter().notificationActivated(
        QStringLiteral("vellox.m.2026-00001.b.d0"), {{QStringLiteral("matterNumber"), QStringLiteral("2026-00001")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 30'000));
    EXPECT_EQ(opened, QStringList{QStringLiteral("2026-00001")});

    // --no-notifications: no launch reconcile, but the system-event triggers stay.
    clock.advance(3s);
    EXPECT_EQ(
        log.count(QStringLiteral("INFO"), QStringLiteral("Skipping launch reconcile (--no-notifications / unit test)")),
        1);
    emit monitor->clockChanged();
    EXPECT_TRUE(delegate->reconcileTriggers().hasPendingSystemReconcile());
}

TEST_F(AppDelegateTest, TheCorrespondenceWatchStartsUnlessNotificationsAreOff)
{
    CorrespondenceAlertWatchService &watch = *services->dashboard().correspondenceWatch;
    delegate->applicationDidFinishLaunching(); // --no-notifications
    EXPECT_FALSE(watch.isStarted());
    delegate.reset();

    AppDelegate launched(*services, *entries, *monitor, AppDelegate::Options{});
    launched.applicationDidFinishLaunching();
    EXPECT_TRUE(watch.isStarted());
}

TEST_F(AppDelegateTest, TheFirstLockSweepWaitsForTheFirstMatterIndex)
{
    const QString matters = path(QStringLiteral("Matters"));
    QDir().mkpath(matters + QStringLiteral("/2026-00001 - Ashby"));
    writeFile(QStringLiteral("Matters/2026-00001 - Ashby/.editing-bob.lock"), "not a lock");
    const QString lockFile = matters + QStringLiteral("/2026-00001 - Ashby/.editing-bob.lock");
    services->configuration().assignMattersRootPath(matters);
    ASSERT_FALSE(services->matterSearch().hasFinishedInitialIndex());

    delegate->applicationDidFinishLaunching();
    workerPool().waitForDone(); // a sweep started now would have ended
    EXPECT_TRUE(QFileInfo::exists(lockFile));

    services->matterSearch().setHasFinishedInitialIndex(true);
    const QFuture<void> sweep = services->lockScheduler().lastSweep();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sweep.isFinished(); }, 30'000));
    EXPECT_FALSE(QFileInfo::exists(lockFile));
}

TEST_F(AppDelegateTest, ShutdownReleasesTheLocksBeforeItsLogLineAndRecordsTheInactiveTime)
{
    const QString matters = path(QStringLiteral("Matters"));
    const QString folder = matters + QStringLiteral("/2026-00001 - Ashby");
    QDir().mkpath(folder);
    services->configuration().assignMattersRootPath(matters);
    delegate->applicationDidFinishLaunching();
    auto acquired = services->locks().acquireLock(folder, matters);
    // A new lock is kept after the settle delay on the clock.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.advance(MatterLockManager::kSettleDelay);
            return acquired.isFinished();
        },
        30'000));
    const auto lockFiles = [&] {
        return QDir(folder).entryList({QStringLiteral(".editing-*.lock")}, QDir::Files | QDir::Hidden);
    };
    ASSERT_EQ(lockFiles().size(), 1);

    emit monitor->dayChanged();
    LogCapture log;
    delegate->applicationWillTerminate();
    EXPECT_TRUE(lockFiles().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Application terminating, released all matter locks")),
              1);
    EXPECT_TRUE(delegate->hasTerminated());
    // The debounced reconcile went with the shutdown.
    EXPECT_FALSE(delegate->reconcileTriggers().hasPendingSystemReconcile());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return services->notificationState().snapshot().lastInactiveAt.has_value(); }, 30'000));

    // Later events have no effect; a second shutdown does nothing.
    emit monitor->clockChanged();
    EXPECT_FALSE(delegate->reconcileTriggers().hasPendingSystemReconcile());
    delegate->applicationWillTerminate();
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Application terminating, released all matter locks")),
              1);
}

} // namespace
