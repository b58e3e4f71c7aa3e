#include "BusyThreadPool.h"

#include "foundation/concurrency/WorkerPool.h"

BusyThreadPool::BusyThreadPool()
{
    QThreadPool *pool = &workerPool();
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        pool->start([this] {
            std::unique_lock lock(m_mutex);
            ++m_holding;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        });
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this, threads] { return m_holding == threads; });
}

BusyThreadPool::~BusyThreadPool()
{
    release();
}

void BusyThreadPool::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
    workerPool().waitForDone();
}
