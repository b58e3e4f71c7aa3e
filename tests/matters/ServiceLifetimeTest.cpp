// Destroying a service while its background work is queued or running: the work not yet started
// never runs, the work running finishes before the destructor returns, and nothing the service
// owns is touched afterwards (run these under scripts/test --sanitize as well).
#include "BusyThreadPool.h"
#include "FakeClock.h"
#include "MattersTestSupport.h"
#include "TestEnvironment.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterLockScheduler.h"
#include "matters/MatterManager.h"
#include "matters/PersonalMatterStore.h"

#include <QDir>
#include <QFile>

#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace {

using LockInfo = MatterLockManager::LockInfo;

// An identity that can stop the acquire that asks for the process number (between the read and
// the write of the lock) until the test lets it go.
class GatedIdentity final : public ProcessIdentity
{
public:
    // Together with the host below this is the same user and machine as the fixture's default
    // identity, so the file to look for is lockPath("alice") in either case.
    QString userName() const override { return QStringLiteral("alice"); }
    QString hostName() const override { return QStringLiteral("mac-1"); }
    // Announces the arrival, then parks the calling worker until open() is called. The wait gives
    // up the mutex while blocked, which is what lets open() and waitUntilReached() take it. The
    // gate never closes again, so later calls pass straight through.
    qint32 processID() const override
    {
        std::unique_lock lock(m_mutex);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        return qint32(::getpid());
    }
    // The flag is never reset, so this returns at once when the worker arrived first.
    void waitUntilReached() const
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_reached; });
    }
    // May come before or after processID() is reached, as the flag is remembered. Without it the
    // worker stays parked for good, and so does a destructor waiting for that worker.
    void open() const
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    // Carries both signals, arrival and opening, so each wait tests its own flag and ignores the
    // other's wake-up.
    mutable std::condition_variable m_changed;
    mutable bool m_reached = false;
    mutable bool m_open = false;
};

class ServiceLifetimeTest : public TempFolderTest
{
protected:
    // This folder is the only entry under the root, which the folder creation test relies on when
    // it compares the whole listing.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        root = makeFolder(path(QStringLiteral("Matters")));
        matter = makeFolder(QDir(root).filePath(QStringLiteral("2025-00001 Smith")));
    }
    // A null identity means alice on mac-1 with this test's own process number, a process that is
    // certainly running.
    std::unique_ptr<MatterLockManager> lockManager(std::shared_ptr<const ProcessIdentity> identity = nullptr)
    {
        if (!identity)
            identity = std::make_shared<FixedProcessIdentity>(QStringLiteral("alice"), QStringLiteral("mac-1"),
                                                              qint32(::getpid()));
        return std::make_unique<MatterLockManager>(std::move(identity), clock, NotificationHub::shared());
    }
    QString lockPath(const QString &user) const { return QDir(matter).filePath(MatterLockManager::lockFileName(user)); }

    // Fixture members outlive the test body, so the clock is still there while the services built
    // in a test are destroyed.
    FakeClock clock;
    QString root;
    QString matter;
};

TEST_F(ServiceLifetimeTest, LockManagerDestroyedWithAcquireQueuedWritesNoLock)
{
    BusyThreadPool busy;
    auto manager = lockManager();
    QFuture<MatterLockManager::AcquireResult> acquired = manager->acquireLock(matter, root);
    QFuture<void> swept = manager->sweepStaleLocks(root);
    // Must come before release(): once the pool is free the acquire could run and write the lock,
    // and the test would no longer cover queued work.
    manager.reset();
    busy.release();
    EXPECT_TRUE(acquired.isCanceled());
    EXPECT_FALSE(QFile::exists(lockPath(QStringLiteral("alice"))));
}

TEST_F(ServiceLifetimeTest, LockManagerDestroyedMidAcquireBacksItsLockOut)
{
    auto identity = std::make_shared<GatedIdentity>();
    auto manager = lockManager(identity);
    QFuture<MatterLockManager::AcquireResult> acquired = manager->acquireLock(matter, root);
    // Without this the manager could be destroyed before the worker starts, which is the queued
    // case tested above.
    identity->waitUntilReached();
    // The destructor waits for the worker; let it write only once the manager is going.
    std::thread opener([&identity] { identity->open(); });
    // This thread is blocked here while the worker is parked in processID(), so it could not call
    // open() itself; hence the second thread.
    manager.reset();
    // A std::thread still joinable when destroyed ends the program.
    opener.join();
    EXPECT_FALSE(QFile::exists(lockPath(QStringLiteral("alice"))));
}

TEST_F(ServiceLifetimeTest, SchedulerAndManagerDestroyedWithSweepQueuedSweepNothing)
{
    // A lock of a process that is gone: the sweep would remove it.
    const LockInfo orphan{QStringLiteral("bob"), QStringLiteral("mac-1"), clock.now(), 999999};
    {
        // The inner block closes the file, so the whole lock is on disk before a sweep could read
        // it.
        QFile file(lockPath(QStringLiteral("bob")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(orphan.encoded());
    }
    BusyThreadPool busy;
    auto manager = lockManager();
    auto scheduler = std::make_unique<MatterLockScheduler>(
        *manager, [this] { return root; }, clock);
    scheduler->start();
    // The scheduler was built on *manager, so it has to go first.
    scheduler.reset();
    manager.reset();
    busy.release();
    // The surviving file is the evidence here: a sweep that ran after release() would have removed
    // it.
    EXPECT_TRUE(QFile::exists(lockPath(QStringLiteral("bob"))));
}

TEST_F(ServiceLifetimeTest, MatterManagerDestroyedWithFolderCreationQueuedCreatesNothing)
{
    ConfigurationService config(path(QStringLiteral("AppSupport")), ConfigurationEnvironment{.unitTestHost = false});
    config.assignMattersRootPath(root);
    UserDefaults defaults(path(QStringLiteral("defaults.ini")));
    auto locks = lockManager();
    auto manager = std::make_unique<MatterManager>(config, *locks, defaults, clock);

    // Occupied only once the services are built, so that just the two calls below queue behind it.
    BusyThreadPool busy;
    auto created =
        manager->createMatterFolder(QStringLiteral("2025-00042"), {{QStringLiteral("Ashby"), QStringLiteral("Pia")}},
                                    QStringLiteral("Estate"), std::nullopt, std::nullopt, {});
    auto number = manager->generateMatterNumber();
    manager.reset();
    // The matter manager was given *locks, so the lock manager is destroyed after it.
    locks.reset();
    busy.release();
    EXPECT_TRUE(created.isCanceled());
    // Hidden entries are listed too, so a leftover dot file fails the test just as a new matter
    // folder would.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("2025-00001 Smith")});
}

TEST_F(ServiceLifetimeTest, PersonalStoreDestroyedWithReadQueuedFinishesItFirst)
{
    writeFile(QStringLiteral("personal.json"), R"({"version": 1, "matters": {}})");
    // Declared outside the block so that it outlives the store and can be examined after the
    // destructor.
    QFuture<QHash<QString, PersonalMatterState>> states;
    {
        PersonalMatterStore store(path(QStringLiteral("personal.json")));
        // Each pass replaces the future, so the one checked belongs to the last of the 20 reads,
        // the likeliest to be still pending when the store goes.
        for (int i = 0; i < 20; ++i)
            states = store.allStates();
    }
    // Checked before result(), which would itself wait for an unfinished read and so hide a
    // destructor that returned too early.
    ASSERT_TRUE(states.isFinished());
    EXPECT_TRUE(states.result().isEmpty());
}

} // namespace
