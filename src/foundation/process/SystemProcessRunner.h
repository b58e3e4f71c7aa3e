#pragma once

#include "foundation/process/ProcessRunner.h"

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/time/Clock.h"

#include <QThreadPool>

// The real process runner: posix_spawn with the given argument list (no shell, no PATH search),
// both output pipes drained together by one poll loop per run on a thread of its own pool, so
// that a child flooding one pipe never stalls on the other.
//
// Time-out and cancellation stop the child the same way: SIGTERM, then SIGKILL if it is still
// running 0.5 seconds later (on the continuous clock). A cancelled run's future finishes with
// `cancelled` at once; its worker finishes the stop sequence and reaps the child afterwards.
class SystemProcessRunner final : public ProcessRunner
{
public:
    // `clock` times the time-outs and the grace period.
    explicit SystemProcessRunner(Clock &clock);
    // Cancels every run still going and waits for its worker to end: a child is stopped as a
    // cancelled run's is, so this returns within the grace period, not when the child would end.
    ~SystemProcessRunner() override;

    QFuture<ProcessRunResult> run(const ProcessSpec &request, const CancellationToken &cancellation = {}) override;

    // The same run, on the calling thread, for code that is already on a background task. It
    // returns once the child is gone, so a cancelled run returns after the stop sequence.
    ProcessRunResult runBlocking(const ProcessSpec &request, const CancellationToken &cancellation = {});

    // LANG and LC_ALL of every child: "en_US.UTF-8" where the machine has that locale, else
    // "C.UTF-8". Decided once per process.
    static QString childLocale();

    // How long SIGTERM is given before SIGKILL.
    static constexpr std::chrono::milliseconds kTerminationGrace{500};

private:
    Clock &m_clock;
    // Cancelled by the destructor; every run observes it beside its caller's token.
    CancellationToken m_shutdown;
    QThreadPool m_pool;
};
