#include "system/HangWatchdog.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

struct HangWatchdog::State
{
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
    // Steady-clock nanoseconds of the last answer; written by the watched thread.
    std::atomic<std::int64_t> answeredAt{0};
    std::atomic<bool> pending{false};
};

namespace {

std::int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

HangWatchdog::HangWatchdog(std::chrono::milliseconds interval, std::chrono::milliseconds threshold, Report stalling,
                           Report ended)
    : m_interval(interval), m_threshold(threshold), m_stalling(std::move(stalling)), m_ended(std::move(ended))
{ }

HangWatchdog::~HangWatchdog()
{
    stop();
}

void HangWatchdog::start()
{
    if (m_thread.joinable())
        return;
    auto state = std::make_shared<State>();
    m_state = state;
    m_responder = std::make_unique<QObject>();
    m_thread = std::thread([state, responder = m_responder.get(), interval = m_interval, threshold = m_threshold,
                            stalling = m_stalling, ended = m_ended] {
        std::int64_t sentAt = 0;
        QDateTime sentWallClock;
        bool stalled = false;
        for (;;) {
            {
                std::unique_lock lock(state->mutex);
                if (state->wake.wait_for(lock, interval, [&state] { return state->stopRequested; }))
                    return;
            }
            if (state->pending.load()) {
                const auto silence = std::chrono::nanoseconds(steadyNow() - sentAt);
                if (silence >= threshold) {
                    stalled = true;
                    if (stalling)
                        stalling(Stall{sentWallClock, std::chrono::duration_cast<std::chrono::milliseconds>(silence)});
                }
                continue;
            }
            if (stalled) {
                stalled = false;
                const auto duration = std::chrono::nanoseconds(state->answeredAt.load() - sentAt);
                if (ended)
                    ended(Stall{sentWallClock, std::chrono::duration_cast<std::chrono::milliseconds>(duration)});
            }
            sentAt = steadyNow();
            sentWallClock = QDateTime::currentDateTimeUtc();
            state->pending.store(true);
            QMetaObject::invokeMethod(
                responder,
                [state] {
                    state->answeredAt.store(steadyNow());
                    state->pending.store(false);
                },
                Qt::QueuedConnection);
        }
    });
}

void HangWatchdog::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopRequested = true;
    }
    m_state->wake.notify_all();
    m_thread.join();
    m_responder.reset(); // a ping still queued goes with it
    m_state.reset();
}
