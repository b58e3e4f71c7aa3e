#include "foundation/concurrency/WorkerPool.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

void waitForWorkers()
{
    workerPool().waitForDone();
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
