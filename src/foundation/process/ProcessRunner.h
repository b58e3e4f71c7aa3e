#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/process/ProcessResult.h"
#include "foundation/process/ProcessRunnerError.h"
#include "foundation/process/ProcessSpec.h"

#include <QFuture>

#include <tl/expected.hpp>

using ProcessRunResult = tl::expected<ProcessResult, ProcessRunnerError>;

// The one way the application starts an external program. run() returns at once; the future
// finishes, off the calling thread, once the child has exited and both of its output streams are
// drained, or when the time-out or the cancellation token stops it.
//
// Production code takes a ProcessRunner & (ProcessRunner::shared() by default); tests hand in a
// fake, or install one process-wide with setShared().
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;

    virtual QFuture<ProcessRunResult> run(const ProcessSpec &request, const CancellationToken &cancellation = {}) = 0;

    // The process-wide runner: a SystemProcessRunner unless a test installed another.
    static ProcessRunner &shared();
    // Replaces the process-wide runner; nullptr restores the system one. The caller keeps ownership.
    static void setShared(ProcessRunner *runner);
};
