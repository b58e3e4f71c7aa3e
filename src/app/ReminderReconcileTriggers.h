#pragma once

#include "foundation/time/Clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

// Decides when the reminders of every matter are reconciled outside the matter windows: once
// 3 seconds after launch (missed reminders first), every 12 hours, and 3 seconds after the last of
// a burst of system events (time-zone, clock, day change, wake), with that last event's reason.
// Main thread; every delay runs on the injected clock.
class ReminderReconcileTriggers final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReminderReconcileTriggers)

public:
    struct Services
    {
        std::function<void(const QString &reason)> requestReconcile;
        std::function<void()> captureMissedReminders;
    };

    static constexpr auto kAppLaunch = "appLaunch";
    static constexpr auto kBackgroundRefresh = "backgroundRefresh";
    static constexpr auto kTimezoneChange = "timezoneChange";
    static constexpr auto kClockChange = "clockChange";
    static constexpr auto kDayChange = "dayChange";
    static constexpr auto kWakeFromSleep = "wakeFromSleep";
    static constexpr auto kBackgroundActivityIdentifier = "net.brenquist.VelloxDevoz.notifications.reconcile.daily";

    static constexpr std::chrono::seconds kLaunchDelay{3};
    static constexpr std::chrono::seconds kSystemEventDebounce{3};
    static constexpr std::chrono::seconds kBackgroundInterval{43200};

    // `skipLaunchReconcile`: launched with --no-notifications, or hosting unit tests.
    ReminderReconcileTriggers(const Services &services, Clock &clock, bool skipLaunchReconcile,
                              QObject *parent = nullptr);
    ~ReminderReconcileTriggers() override;

    // Schedules the launch reconcile and the background one.
    void start();
    // Cancels everything still to come, the pending debounced reconcile included.
    void stop();

    // One system event: replaces any pending debounced reconcile with one for `reason`.
    void scheduleSystemReconcile(const QString &reason);

    bool hasPendingSystemReconcile() const;
    bool isBackgroundActivityScheduled() const;

private:
    void scheduleBackground();

    Services m_services;
    Clock &m_clock;
    const bool m_skipLaunchReconcile;
    ScheduledCallPtr m_launchCall;
    ScheduledCallPtr m_backgroundCall;
    ScheduledCallPtr m_debounceCall;
};
