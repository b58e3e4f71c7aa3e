/*
 * Tests the list of reminders that fired while the app was inactive, using a real state store on a
 * temporary file and a fake clock. The store supplies the inactive stretch and the scheduled
 * reminders; on resume the service picks those that fired within it, puts them ahead of the ones
 * it already holds, trims the list to ten and closes the stretch. Each capture therefore needs a
 * stretch opened beforehand, which the fixture's fired helper does by moving the clock back and
 * forth.
 */
#include "reminders/MissedRemindersService.h"

#include "FakeClock.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "reminders/NotificationStateStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class MissedRemindersServiceTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because path depends on the temporary folder it
        // prepares.
        TempFolderTest::SetUp();
        m_store = std::make_unique<NotificationStateStore>(path(QStringLiteral("state.json")), m_clock);
        m_service = std::make_unique<MissedRemindersService>(*m_store, m_clock);
    }

    // Records reminders firing `minutesAgo` minutes before now (one each), the inactive stretch
    // having begun `inactiveMinutesAgo` minutes ago.
    void fired(const QList<int> &minutesAgo, int inactiveMinutesAgo, const QString &prefix = QStringLiteral("r"))
    {
        const QDateTime now = m_clock.now();
        // markInactive stamps the current time, so the clock goes back to the start of the stretch
        // for that one call and is restored before the reminders are dated.
        m_clock.setWallClock(now.addSecs(-60 * inactiveMinutesAgo));
        m_store->markInactive();
        m_clock.setWallClock(now);
        // replaceScheduled swaps the whole map, so earlier reminders are copied in first. They
        // stay in the store for later captures, which must then leave them out by themselves.
        QMap<QString, ScheduledReminder> scheduled = m_store->snapshot().scheduled;
        for (const int minutes : minutesAgo) {
            ScheduledReminder r;
            r.notificationIdentifier = prefix + QString::number(minutes);
            // The default prefix belongs to matter m1 and any other prefix to m2, which lets
            // dismissAll be tested on one matter.
            r.matterNumber = prefix == QLatin1StringView("r") ? QStringLiteral("m1") : QStringLiteral("m2");
            r.fireAt = now.addSecs(-60 * minutes);
            scheduled.insert(r.notificationIdentifier, r);
        }
        m_store->replaceScheduled(scheduled);
    }

    QStringList shown() const
    {
        QStringList ids;
        for (const ScheduledReminder &r : m_service->missedReminders())
            ids.append(r.notificationIdentifier);
        return ids;
    }

    // Members are destroyed in reverse order, so the service goes before the store it uses, and
    // both go before the clock. Keep this order when adding members.
    FakeClock m_clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<NotificationStateStore> m_store;
    std::unique_ptr<MissedRemindersService> m_service;
};

} // namespace

TEST_F(MissedRemindersServiceTest, ShowsTheTenLatestAndClosesTheStretch)
{
    LogCapture log;
    QList<int> fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen.append(i * 10);
    // Fifteen reminders, 10 to 150 minutes old, all lie within the 200-minute stretch, so it is
    // the limit of ten that drops r110 to r150.
    fired(fifteen, 200);
    QSignalSpy changed(m_service.get(), &MissedRemindersService::missedRemindersChanged);
    m_service->captureOnResume();
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("r10"), QStringLiteral("r20"), QStringLiteral("r30"), QStringLiteral("r40"),
                           QStringLiteral("r50"), QStringLiteral("r60"), QStringLiteral("r70"), QStringLiteral("r80"),
                           QStringLiteral("r90"), QStringLiteral("r100")}));
    // One signal covers the whole batch, not one per reminder.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("MissedRemindersService: added 10 new missed reminders (10 total displayed)")),
              1);
    EXPECT_FALSE(m_store->snapshot().lastInactiveAt.has_value());
    ASSERT_TRUE(m_store->waitForWrites().has_value());
    // A second store reads the file anew, which shows that closing the stretch reached the disk
    // and not just memory.
    EXPECT_FALSE(NotificationStateStore(m_store->fileURL(), m_clock).snapshot().lastInactiveAt.has_value());

    // The stretch is closed: a second capture finds nothing and changes nothing, on disk neither.
    writeFile(QStringLiteral("state.json"), "left alone");
    m_service->captureOnResume();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shown().size(), 10);
    ASSERT_TRUE(m_store->waitForWrites().has_value());
    EXPECT_EQ(readFile(QStringLiteral("state.json")), QByteArray("left alone"));
}

TEST_F(MissedRemindersServiceTest, NewOnesGoFirstAndTheListStaysAtTen)
{
    fired({300, 310, 320}, 400, QStringLiteral("old"));
    m_service->captureOnResume();
    // The old reminders are still scheduled but fired at least 300 minutes ago, before this
    // 100-minute stretch began, so they are not captured again.
    fired({1, 2, 3, 4, 5}, 100);
    m_service->captureOnResume();
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"), QStringLiteral("r4"),
                           QStringLiteral("r5"), QStringLiteral("old300"), QStringLiteral("old310"),
                           QStringLiteral("old320")}));
    // The clock has not moved, so r1 to r5 also fall within this 60-minute stretch. They are
    // already listed and must not appear twice. The new ones go first although they fired earlier
    // than r1; that makes 13 entries, and the three old ones fall off the end.
    fired({50, 51, 52, 53, 54}, 60, QStringLiteral("n"));
    m_service->captureOnResume();
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("n50"), QStringLiteral("n51"), QStringLiteral("n52"), QStringLiteral("n53"),
                           QStringLiteral("n54"), QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"),
                           QStringLiteral("r4"), QStringLiteral("r5")}));

    m_service->dismissAll(QStringLiteral("m2"));
    // Removing the five n entries of m2 leaves r1 to r5.
    EXPECT_EQ(shown().size(), 5);
    m_service->dismiss(m_service->missedReminders().first());
    EXPECT_EQ(shown().first(), QStringLiteral("r2"));
}

TEST_F(MissedRemindersServiceTest, WindowBoundaries)
{
    constexpr int week = 7 * 24 * 60;
    // At the stretch's start: left out; exactly a week old: left out; at now: taken.
    fired({week + 10, week, 0}, week + 10);
    m_service->captureOnResume();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("r0")});

    // Without a stretch nothing is added, but what has grown a week old falls out.
    m_clock.advance(std::chrono::minutes(week));
    // Capturing starts only now, since the first capture logs a line for r0. From here on nothing
    // is added, and dropping r0, now exactly 10080 minutes old, is silent.
    LogCapture log;
    m_service->captureOnResume();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}
