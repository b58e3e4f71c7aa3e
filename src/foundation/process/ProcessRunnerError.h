#pragma once

#include <QString>

#include <chrono>

// Why a run produced no result.
class ProcessRunnerError final
{
public:
    enum class Kind {
        LaunchFailed,
        TimedOut,
        Cancelled
    };

    // The child did not start; `reason` is the system's description of the launch error.
    static ProcessRunnerError launchFailed(const QString &reason);
    // The time-out elapsed before the run completed; carries the requested time-out.
    static ProcessRunnerError timedOut(std::chrono::milliseconds timeout);
    // The caller cancelled the run.
    static ProcessRunnerError cancelled();

    Kind kind() const { return m_kind; }
    QString reason() const { return m_reason; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // A one-line description for logs.
    QString description() const;

    bool operator==(const ProcessRunnerError &) const = default;

private:
    ProcessRunnerError(Kind kind, QString reason, std::chrono::milliseconds timeout);

    Kind m_kind;
    QString m_reason;
    std::chrono::milliseconds m_timeout{0};
};
