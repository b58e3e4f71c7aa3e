/*
 * Times how long the thread that called start() leaves a queued call unanswered, and reports from
 * a second thread. Each round of the loop in start() waits one interval, then either finds the
 * ping still pending and may report a stall, or closes a stall that has ended and sends the next
 * ping. Loop and answer meet only in the shared State; the stack sample passes through file-wide
 * globals, because a signal handler gets no context of its own.
 */
#include "system/HangWatchdog.h"

#include <QMetaObject>
#include <QObject>

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

// Held by the watchdog, the loop and each queued ping, so an answer has valid memory to write to
// whoever lets go first.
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

// The stack sample: the watched thread's handler writes the frames, the watchdog reads them.
std::array<void *, 64> g_sampleFrames{};
// -1 while no sample has arrived; the handler stores the count after the frames, so 0 or more
// means they can be read.
std::atomic<int> g_sampleCount{-1};

int sampleSignal()
{
    return SIGRTMIN + 5;
}

void onSampleSignal(int)
{
    g_sampleCount.store(::backtrace(g_sampleFrames.data(), int(g_sampleFrames.size())));
}

void installSampler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The first backtrace() loads the unwinder, which allocates: done now, not in the handler.
        (void)::backtrace(g_sampleFrames.data(), 1);
        struct sigaction action
        { };
        action.sa_handler = onSampleSignal;
        sigemptyset(&action.sa_mask);
        // Lets restartable system calls that the sample interrupts in the watched thread resume
        // instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(sampleSignal(), &action, nullptr);
    });
}

// The stack of `thread`, taken in its own signal handler; empty when it does not answer within a
// second.
QStringList sampleStack(pthread_t thread)
{
    // Without this reset the count of an earlier sample would end the wait below at once.
    g_sampleCount.store(-1);
    if (::pthread_kill(thread, sampleSignal()) != 0)
        return {};
    for (int waited = 0; g_sampleCount.load() < 0; waited += 5) {
        if (waited >= 1000)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int count = g_sampleCount.load();
    QStringList frames;
    if (char **symbols = ::backtrace_symbols(g_sampleFrames.data(), count)) {
        for (int i = 0; i < count; ++i)
            frames.append(QString::fromLocal8Bit(symbols[i]));
        std::free(symbols);
    }
    return frames;
}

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
    // Created here so that it belongs to the calling thread, where its queued calls then run.
    m_responder = std::make_unique<QObject>();
    installSampler();
    m_thread = std::thread([state, responder = m_responder.get(), interval = m_interval, threshold = m_threshold,
                            stalling = m_stalling, ended = m_ended, watched = ::pthread_self()] {
        std::int64_t sentAt = 0;
        QDateTime sentWallClock;
        bool stalled = false;
        QStringList stack;
        for (;;) {
            {
                std::unique_lock lock(state->mutex);
                if (state->wake.wait_for(lock, interval, [&state] { return state->stopRequested; }))
                    return;
            }
            if (state->pending.load()) {
                const auto silence = std::chrono::nanoseconds(steadyNow() - sentAt);
                if (silence >= threshold) {
                    if (!stalled)
                        stack = sampleStack(watched);
                    stalled = true;
                    if (stalling)
                        stalling(Stall{sentWallClock, std::chrono::duration_cast<std::chrono::milliseconds>(silence),
                                       stack});
                }
                continue;
            }
            if (stalled) {
                stalled = false;
                // Taken from the answer's own time: sent at 0 s, answered at 4.2 s and noticed at
                // 5 s, the stall is 4200 ms long.
                const auto duration = std::chrono::nanoseconds(state->answeredAt.load() - sentAt);
                if (ended)
                    ended(Stall{sentWallClock, std::chrono::duration_cast<std::chrono::milliseconds>(duration),
                                std::exchange(stack, {})});
            }
            sentAt = steadyNow();
            sentWallClock = QDateTime::currentDateTimeUtc();
            // Set before posting: the other way round, a quick answer's false could be overwritten
            // and the ping would look unanswered for good.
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
    // Joined before the responder goes, as the loop posts to it by raw pointer. The reports run on
    // that thread, so they must not call stop().
    m_thread.join();
    m_responder.reset(); // a ping still queued goes with it
    m_state.reset();
}
