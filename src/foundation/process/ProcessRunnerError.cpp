/*
 * Carries the reason a run gave no result, built only through the three factories, so that each
 * kind fills just the fields it uses: a launch failure its reason, a time-out its duration, a
 * cancellation neither.
 */
#include "foundation/process/ProcessRunnerError.h"

ProcessRunnerError::ProcessRunnerError(Kind kind, QString reason, std::chrono::milliseconds timeout)
    : m_kind(kind), m_reason(std::move(reason)), m_timeout(timeout)
{ }

ProcessRunnerError ProcessRunnerError::launchFailed(const QString &reason)
{
    return ProcessRunnerError(Kind::LaunchFailed, reason, {});
}

ProcessRunnerError ProcessRunnerError::timedOut(std::chrono::milliseconds timeout)
{
    return ProcessRunnerError(Kind::TimedOut, {}, timeout);
}

ProcessRunnerError ProcessRunnerError::cancelled()
{
    return ProcessRunnerError(Kind::Cancelled, {}, {});
}

QString ProcessRunnerError::description() const
{
    switch (m_kind) {
    case Kind::LaunchFailed:
        return QStringLiteral("The process could not be launched: ") + m_reason;
    case Kind::TimedOut:
        // Dividing as double keeps fractions of a second: 1500 ms reads "1.5 seconds", 300000 ms
        // reads "300 seconds".
        return QStringLiteral("The process timed out after %1 seconds").arg(double(m_timeout.count()) / 1000.0);
    case Kind::Cancelled:
        return QStringLiteral("The process was cancelled");
    }
    return {};
}
