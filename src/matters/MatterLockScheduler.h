#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>

class Clock;
class MatterLockManager;
class ScheduledCall;

// The application shell's lock upkeep: the heartbeat that rewrites held locks every 60 seconds,
// and the stale-lock sweep of the matters root at start and then every 900 seconds (in a
// background task). Time comes from the injectable clock.
class MatterLockScheduler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterLockScheduler)

public:
    // `mattersRoot` gives the current matters root (empty when none is configured) at each sweep.
    MatterLockScheduler(MatterLockManager &manager, std::function<QString()> mattersRoot, Clock &clock,
                        QObject *parent = nullptr);
    ~MatterLockScheduler() override;

    // Sweeps once now, then starts both timers.
    void start();
    void stop();

    // The latest heartbeat pass and sweep (finished futures before the first).
    QFuture<void> lastHeartbeat() const { return m_lastHeartbeat; }
    QFuture<void> lastSweep() const { return m_lastSweep; }

private:
    void scheduleHeartbeat();
    void scheduleSweep();
    void heartbeat();
    void sweep();

    MatterLockManager &m_manager;
    std::function<QString()> m_mattersRoot;
    Clock &m_clock;
    std::shared_ptr<ScheduledCall> m_heartbeatCall;
    std::shared_ptr<ScheduledCall> m_sweepCall;
    QFuture<void> m_lastHeartbeat;
    QFuture<void> m_lastSweep;
};
