#include "foundation/process/ProcessRunner.h"

#include "foundation/process/SystemProcessRunner.h"

#include <atomic>

namespace {
std::atomic<ProcessRunner *> g_sharedRunner{nullptr};
} // namespace

ProcessRunner &ProcessRunner::shared()
{
    // Never destroyed: runs still under way at exit must not hold up the process's end.
    static auto *systemRunner = new SystemProcessRunner;
    ProcessRunner *runner = g_sharedRunner.load();
    return runner ? *runner : *systemRunner;
}

void ProcessRunner::setShared(ProcessRunner *runner)
{
    g_sharedRunner.store(runner);
}
