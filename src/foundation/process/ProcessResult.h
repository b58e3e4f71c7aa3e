#pragma once

#include <QByteArray>

#include <cstdint>

// What a finished run produced. A non-zero exit status is not a failure of the runner; each caller
// decides what it means.
struct ProcessResult
{
    // Everything the child wrote to standard output; empty when output was not captured.
    QByteArray stdoutData;
    // Everything the child wrote to standard error; empty when output was not captured.
    QByteArray stderrData;
    // The exit code of a child that exited, the signal number of one killed by a signal, -1 when
    // no status was received.
    std::int32_t exitStatus = -1;

    bool operator==(const ProcessResult &) const = default;
};
