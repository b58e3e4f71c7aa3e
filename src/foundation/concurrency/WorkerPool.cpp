#include "foundation/concurrency/WorkerPool.h"

#include "foundation/concurrency/WorkerPriority.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

void waitForWorkers()
{
    workerPool().waitForDone();
}

void waitForLibraryLoading()
{
    libraryLoadingPool().waitForDone();
}

} // namespace

QThreadPool &workerPool()
{
    static QThreadPool *const pool = [] {
        static QThreadPool instance;
        // Run as the application object goes, while it still exists: work that reaches it ends first.
        qAddPostRoutine(waitForWorkers);
        return &instance;
    }();
    return *pool;
}

QThreadPool &libraryLoadingPool()
{
    static QThreadPool *const pool = [] {
        static QThreadPool instance;
        leaveProcessorToMainThread(instance);
        qAddPostRoutine(waitForLibraryLoading);
        return &instance;
    }();
    return *pool;
}
