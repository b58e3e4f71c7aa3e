#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/concurrency/WorkerPriority.h"

#include <QFuture>
#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

// The background work a service has started, so that the service can stop it when it goes away.
// The service adds the future of each worker it starts (the worker's own future, never a
// continuation that needs the main thread) and hands the worker the token. cancelAndWait() —
// also run by the destructor — cancels the token and every future (a worker not yet started is
// then skipped), then waits until every worker has returned, so nothing of the service's work runs
// after it.
class FutureSynchronizer final
{
public:
    FutureSynchronizer() = default;
    ~FutureSynchronizer();
    FutureSynchronizer(const FutureSynchronizer &) = delete;
    FutureSynchronizer &operator=(const FutureSynchronizer &) = delete;

    template <typename T>
    QFuture<T> track(const QFuture<T> &future)
    {
        add(QFuture<void>(future));
        return future;
    }

    // Runs `work` on the application's thread pool (workerPool()), on a worker of lowered priority,
    // and tracks it.
    template <typename Work>
    auto run(Work work)
    {
        return track(QtConcurrent::run(&workerPool(), [work = std::move(work)]() mutable {
            lowerWorkerPriority();
            return work();
        }));
    }

    // Cancelled once the owner is going away; workers check it between steps.
    const CancellationToken &token() const { return m_token; }

    void cancelAndWait();
    // Cancels as cancelAndWait() does, but lets the workers already running finish on their own
    // instead of waiting for them: for an owner going away on the main thread whose workers hold
    // nothing of it (only values and shared state they were handed).
    void cancelAndRelease();
    // Waits for every worker added so far, without cancelling (tests, orderly shutdown).
    void waitForFinished();

private:
    void add(QFuture<void> future);
    QList<QFuture<void>> takeAll();

    CancellationToken m_token;
    std::mutex m_mutex;
    QList<QFuture<void>> m_futures;
};
