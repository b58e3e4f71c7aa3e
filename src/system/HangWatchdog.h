#pragma once

#include <QDateTime>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class QObject;

// Watches the main thread from a thread of its own: every `interval` it posts a ping to the thread
// that started it and waits for the answer. A ping left unanswered for `threshold` or more is a
// stall: `stalling` is called on every check while it lasts, and `ended` once, when the answer
// finally comes, with the whole stall's length. Both run on the watchdog's thread. When a stall is
// first seen, the watched thread is interrupted (a real-time signal) to take its stack.
class HangWatchdog final
{
public:
    struct Stall
    {
        QDateTime startedAt; // when the unanswered ping was sent (UTC)
        std::chrono::milliseconds duration{0};
        // The watched thread's stack when the stall was first seen, a frame a line (as
        // backtrace_symbols writes them); empty when it could not be taken.
        QStringList mainThreadStack;
    };
    using Report = std::function<void(const Stall &stall)>;

    HangWatchdog(std::chrono::milliseconds interval, std::chrono::milliseconds threshold, Report stalling,
                 Report ended);
    // Stops the watching thread and waits for it.
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog &) = delete;
    HangWatchdog &operator=(const HangWatchdog &) = delete;

    // Starts watching the calling thread (which runs an event loop); a second call does nothing.
    void start();
    // Stops and waits for the watching thread; the watchdog may be started again.
    void stop();

private:
    struct State;

    const std::chrono::milliseconds m_interval;
    const std::chrono::milliseconds m_threshold;
    Report m_stalling;
    Report m_ended;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_responder; // lives on the watched thread and answers the pings
    std::thread m_thread;
};
