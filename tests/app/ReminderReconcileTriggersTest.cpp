#include "FakeClock.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "app/ReminderReconcileTriggers.h"
#include "app/SystemEventMonitor.h"

#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

class ReminderReconcileTriggersTest : public TempFolderTest
{
protected:
    std::unique_ptr<ReminderReconcileTriggers> make(bool skipLaunch)
    {
        return std::make_unique<ReminderReconcileTriggers>(
            ReminderReconcileTriggers::Services{
                .requestReconcile =
                    [this](const QString &reason) { calls.append(QStringLiteral("reconcile:") + reason); },
                .captureMissedReminders = [this] { calls.append(QStringLiteral("missed")); }},
            clock, skipLaunch);
    }

    FakeClock clock;
    QStringList calls;
};

TEST_F(ReminderReconcileTriggersTest, ABurstOfSystemEventsGivesOneReconcileWithTheLastReason)
{
    auto triggers = make(true);
    LogCapture log;
    triggers->scheduleSystemReconcile(QStringLiteral("timezoneChange"));
    clock.advance(1s);
    triggers->scheduleSystemReconcile(QStringLiteral("dayChange"));
    clock.advance(2999ms);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(calls, QStringList{QStringLiteral("reconcile:dayChange")});
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("System event — reconciling notifications (reason: dayChange)")),
              1);
    EXPECT_FALSE(log.contains(QStringLiteral("reason: timezoneChange")));
}

TEST_F(ReminderReconcileTriggersTest, LaunchReconcileCollectsMissedRemindersFirstAndBackgroundRepeatsEveryTwelveHours)
{
    auto triggers = make(false);
    triggers->start();
    clock.advance(2999ms);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("missed"), QStringLiteral("reconcile:appLaunch")}));

    calls.clear();
    clock.advance(ReminderReconcileTriggers::kBackgroundInterval * 2 - 3s);
    EXPECT_EQ(
        calls,
        (QStringList{QStringLiteral("reconcile:backgroundRefresh"), QStringLiteral("reconcile:backgroundRefresh")}));
}

TEST_F(ReminderReconcileTriggersTest, NoNotificationsSkipsOnlyTheLaunchReconcile)
{
    auto triggers = make(true);
    LogCapture log;
    triggers->start();
    clock.advance(3s);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(
        log.count(QStringLiteral("INFO"), QStringLiteral("Skipping launch reconcile (--no-notifications / unit test)")),
        1);

    triggers->scheduleSystemReconcile(QStringLiteral("clockChange"));
    clock.advance(3s);
    EXPECT_EQ(calls, QStringList{QStringLiteral("reconcile:clockChange")});
    EXPECT_TRUE(triggers->isBackgroundActivityScheduled());
}

TEST_F(ReminderReconcileTriggersTest, StoppingCancelsThePendingReconcileAndTheSchedule)
{
    auto triggers = make(false);
    triggers->start();
    triggers->scheduleSystemReconcile(QStringLiteral("wakeFromSleep"));
    EXPECT_TRUE(triggers->hasPendingSystemReconcile());
    triggers->stop();
    EXPECT_FALSE(triggers->hasPendingSystemReconcile());
    EXPECT_FALSE(triggers->isBackgroundActivityScheduled());
    clock.advance(ReminderReconcileTriggers::kBackgroundInterval);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ReminderReconcileTriggersTest, SystemEventsReachTheTriggersAndMidnightFollowsTheLocalDay)
{
    SystemEventMonitor monitor(clock);
    auto triggers = make(true);
    QObject::connect(&monitor, &SystemEventMonitor::wokeFromSleep, triggers.get(), [&] {
        triggers->scheduleSystemReconcile(QLatin1String(ReminderReconcileTriggers::kWakeFromSleep));
    });
    emit monitor.wokeFromSleep();
    clock.advance(3s);
    EXPECT_EQ(calls, QStringList{QStringLiteral("reconcile:wakeFromSleep")});

    const QTimeZone sydney("Australia/Sydney");
    struct Case
    {
        QDateTime now;
        qint64 minutes;
    };
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 4), QTime(23, 30), sydney), 30},
        {QDateTime(QDate(2026, 3, 4), QTime(0, 0), sydney), 24 * 60},
        // Summer time ends on 5 April 2026: that day is 25 hours long.
        {QDateTime(QDate(2026, 4, 5), QTime(0, 0), sydney), 25 * 60},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SystemEventMonitor::untilNextMidnight(c.now, sydney), std::chrono::minutes(c.minutes))
            << c.now.toString(Qt::ISODate).toStdString();
}

} // namespace
