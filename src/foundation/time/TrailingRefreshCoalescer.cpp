#include "foundation/time/TrailingRefreshCoalescer.h"

TrailingRefreshCoalescer::TrailingRefreshCoalescer(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) { }

TrailingRefreshCoalescer::~TrailingRefreshCoalescer() = default;

bool TrailingRefreshCoalescer::hasPendingRun() const
{
    return m_pendingTask && m_pendingTask->isPending();
}

void TrailingRefreshCoalescer::request(std::chrono::milliseconds minimumInterval, std::function<void()> action)
{
    std::optional<std::chrono::milliseconds> remaining;
    if (m_lastScanAttemptAt) {
        // Wall-clock dates: a last run dated in the future (clock set back) lengthens the wait.
        const std::chrono::milliseconds elapsed(m_lastScanAttemptAt->msecsTo(m_clock.now()));
        if (minimumInterval > elapsed)
            remaining = minimumInterval - elapsed;
    }

    if (!remaining) {
        schedule(kDebounce, std::move(action));
        return;
    }
    if (hasPendingRun())
        return;
    schedule(*remaining, std::move(action));
}

void TrailingRefreshCoalescer::schedule(std::chrono::milliseconds delay, std::function<void()> action)
{
    if (m_pendingTask)
        m_pendingTask->cancel();
    // The coalescer is the call's context, so a coalescer that is gone never runs the action.
    m_pendingTask = m_clock.callAfter(delay, this, [this, action = std::move(action)] {
        m_pendingTask.reset();
        m_lastScanAttemptAt = m_clock.now();
        const auto run = action; // the action may release the coalescer
        run();
    });
}
