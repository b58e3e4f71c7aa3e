#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/time/Clock.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class AppServices;
class ExternalEntryPoints;
class ReminderReconcileTriggers;
class SystemEventMonitor;

// What belongs to the process rather than to a window: at launch the clean-up of the document
// engine's leftover exchange files, the lock heartbeat and stale-lock sweep (again on every wake),
// (the first after the first matter index, which it would otherwise compete with at start-up),
// the reminder reconcile triggers, notification clicks and new-document requests handed to the
// external entry points, the correspondence watch (unless notifications are off or a unit-test
// host runs it), and the launch log lines; at quit the orderly shutdown that releases every
// editing lock this process holds. Main thread.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    struct Options
    {
        bool noNotifications = false; // --no-notifications
        bool unitTestHost = false;
        // Places the main window (0.1 seconds after launch).
        std::function<void()> placeMainWindow;
    };

    static constexpr std::chrono::milliseconds kPlacementDelay{100};
    static constexpr std::chrono::milliseconds kInactiveRecordWait{500};

    // `monitor` supplies the system events; every reference outlives the delegate.
    AppDelegate(AppServices &services, ExternalEntryPoints &entries, SystemEventMonitor &monitor, Options options,
                QObject *parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence.
    void applicationDidFinishLaunching();
    // The application came to the front: collect the reminders missed meanwhile.
    void applicationDidBecomeActive();
    // It went to the back: remember when, for the missed reminders.
    void applicationDidResignActive();
    // The shutdown, in order; runs once.
    void applicationWillTerminate();

    bool hasLaunched() const { return m_launched; }
    bool hasTerminated() const { return m_terminated; }
    ReminderReconcileTriggers &reconcileTriggers() const { return *m_triggers; }

private:
    void onWake();
    // Starts the lock heartbeat and sweeps once the first matter index is built.
    void startLockUpkeepAfterFirstIndex();

    AppServices &m_services;
    ExternalEntryPoints &m_entries;
    SystemEventMonitor &m_monitor;
    Options m_options;
    std::unique_ptr<ReminderReconcileTriggers> m_triggers;
    ScheduledCallPtr m_placementCall;
    QList<QMetaObject::Connection> m_systemObservers;
    QMetaObject::Connection m_newDocumentObserver;
    QMetaObject::Connection m_notificationTapObserver;
    QMetaObject::Connection m_firstIndexObserver;
    bool m_launched = false;
    bool m_terminated = false;
    FutureSynchronizer m_workers; // last: the inactive mark is written before the delegate goes
};
