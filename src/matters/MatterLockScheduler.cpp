#include "matters/MatterLockScheduler.h"

#include "foundation/time/Clock.h"
#include "matters/MatterLockManager.h"

MatterLockScheduler::MatterLockScheduler(MatterLockManager &manager, std::function<QString()> mattersRoot, Clock &clock,
                                         QObject *parent)
    : QObject(parent), m_manager(manager), m_mattersRoot(std::move(mattersRoot)), m_clock(clock),
      m_lastHeartbeat(QtFuture::makeReadyFuture()), m_lastSweep(QtFuture::makeReadyFuture())
{ }

MatterLockScheduler::~MatterLockScheduler()
{
    stop();
}

void MatterLockScheduler::start()
{
    stop();
    sweep();
    scheduleHeartbeat();
    scheduleSweep();
}

void MatterLockScheduler::stop()
{
    if (m_heartbeatCall)
        m_heartbeatCall->cancel();
    if (m_sweepCall)
        m_sweepCall->cancel();
    m_heartbeatCall.reset();
    m_sweepCall.reset();
}

void MatterLockScheduler::scheduleHeartbeat()
{
    m_heartbeatCall =
        m_clock.callAfter(std::chrono::seconds(MatterLockManager::kHeartbeatIntervalSeconds), this, [this] {
            heartbeat();
            scheduleHeartbeat();
        });
}

void MatterLockScheduler::scheduleSweep()
{
    m_sweepCall = m_clock.callAfter(std::chrono::seconds(MatterLockManager::kSweepIntervalSeconds), this, [this] {
        sweep();
        scheduleSweep();
    });
}

void MatterLockScheduler::heartbeat()
{
    if (!m_lastHeartbeat.isFinished())
        return; // the previous pass is still rewriting; the next tick catches up
    m_lastHeartbeat = m_manager.refreshActiveLocks();
}

void MatterLockScheduler::sweep()
{
    const QString root = m_mattersRoot ? m_mattersRoot() : QString();
    if (root.isEmpty() || !m_lastSweep.isFinished())
        return;
    m_lastSweep = m_manager.sweepStaleLocks(root);
}
