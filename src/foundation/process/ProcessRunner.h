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
// Production code takes a ProcessRunner & (the composition root's SystemProcessRunner); tests hand
// in a fake.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;

    virtual QFuture<ProcessRunResult> run(const ProcessSpec &request, const CancellationToken &cancellation = {}) = 0;
};
