#include "foundation/concurrency/SerialExecutor.h"

namespace {

// The executor whose block is running on this thread, if any.
thread_local const SerialExecutor *t_current = nullptr;

} // namespace

SerialExecutor::SerialExecutor(QThread::Priority priority)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setThreadPriority(priority);
    // The one thread lives as long as the executor, idle or not: what a block makes that is bound to
    // the thread that made it (a script engine) stays usable by the later blocks.
    m_pool.setExpiryTimeout(-1);
}

SerialExecutor::~SerialExecutor()
{
    m_pool.waitForDone();
}

void SerialExecutor::post(std::function<void()> block)
{
    const SerialExecutor *const marker = this; // compared, never followed, on the worker
    m_pool.start([marker, block = std::move(block)] {
        t_current = marker;
        block();
        t_current = nullptr;
    });
}

bool SerialExecutor::isCurrent() const
{
    return t_current == this;
}

void SerialExecutor::waitForDone()
{
    m_pool.waitForDone();
}
