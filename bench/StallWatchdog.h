// How long the main thread's event loop was kept from turning, measured by a 2 ms timer.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace StallWatchdogClock {

inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The system's monotonic clock (ns), to line a gap up with what other programs saw at the time.
inline qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// How long the calling thread has waited, runnable, for a processor (ns; the second figure of
// /proc/thread-self/schedstat), or 0 where the kernel does not say.
inline qint64 threadQueuedNs()
{
    FILE *file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return 0;
    unsigned long long running = 0, queued = 0;
    const int read = std::fscanf(file, "%llu %llu", &running, &queued);
    std::fclose(file);
    return read == 2 ? qint64(queued) : 0;
}

} // namespace StallWatchdogClock

// How late a 2 ms repeating timer fires, at worst: the longest the event loop was kept from
// turning. Besides the wall-clock gap it keeps the main thread's own processor time over the same
// gap, which is the work that held the loop up (on a loaded machine the wall-clock gap also holds
// the time the thread waited for a processor). VELLOX_BENCH_STALLS prints every gap over 20 ms, with
// the part of it the thread spent runnable but waiting for a processor ("queued"); the rest of a gap
// beyond "busy" and "queued" the thread slept, blocked on something. A gap of over 16 ms busy is
// printed too, and each line names the action the watchdog was made for, when it was given one, and
// the monotonic clock at its end.
class StallWatchdog final
{
public:
    explicit StallWatchdog(const char *action = nullptr) : m_action(action ? action : "")
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = StallWatchdogClock::threadCpuNs();
            const qint64 queued = m_printStalls ? StallWatchdogClock::threadQueuedNs() : 0;
            m_longest = std::max(m_longest, now - m_last);
            m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
            if (m_printStalls && (now - m_last > 20'000'000 || cpu - m_lastCpu > m_printBusyNs))
                fprintf(stderr,
                        "stall %.1f ms (%.1f ms busy, %.1f ms queued) ending at %.1f ms%s%s (monotonic %.3f s)\n",
                        double(now - m_last) / 1e6, double(cpu - m_lastCpu) / 1e6, double(queued - m_lastQueued) / 1e6,
                        double(now) / 1e6, m_action.empty() ? "" : " in ", m_action.c_str(),
                        double(StallWatchdogClock::monotonicNs()) / 1e9);
            m_last = now;
            m_lastCpu = cpu;
            m_lastQueued = queued;
        });
        m_clock.start();
        m_lastCpu = StallWatchdogClock::threadCpuNs();
        m_lastQueued = m_printStalls ? StallWatchdogClock::threadQueuedNs() : 0;
        m_timer.start();
    }
    // The gap still open when asked counts too: work shorter than the timer's period shows as such.
    double longestStallMs() const { return double(std::max(m_longest, m_clock.nsecsElapsed() - m_last)) / 1e6; }
    double longestBusyStallMs() const
    {
        return double(std::max(m_longestBusy, StallWatchdogClock::threadCpuNs() - m_lastCpu)) / 1e6;
    }

private:
    const std::string m_action;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_lastQueued = 0;
    const bool m_printStalls = qEnvironmentVariableIsSet("VELLOX_BENCH_STALLS");
    const qint64 m_printBusyNs = qEnvironmentVariableIsSet("VELLOX_BENCH_STALL_BUSY_MS")
        ? qEnvironmentVariableIntValue("VELLOX_BENCH_STALL_BUSY_MS") * qint64(1'000'000)
        : qint64(16'000'000);
    qint64 m_longest = 0;
    qint64 m_longestBusy = 0;
};
