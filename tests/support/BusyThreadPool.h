#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <mutex>

// Holds every thread of the application's thread pool (workerPool()) until release() (or the
// destructor), so that work started meanwhile stays queued: a test can then destroy its owner
// before the work begins.
class BusyThreadPool final
{
public:
    BusyThreadPool();
    ~BusyThreadPool();
    BusyThreadPool(const BusyThreadPool &) = delete;
    BusyThreadPool &operator=(const BusyThreadPool &) = delete;

    // Lets the held threads go and waits until the pool has run everything queued.
    void release();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_holding = 0;
    bool m_released = false;
};
