#include "foundation/concurrency/WorkerPool.h"

#include "foundation/concurrency/WorkerPriority.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>

namespace {

// The image formats and the fonts, each on a worker of its own (libraryLoadingPool()).
constexpr int kLibraryLoadersSideBySide = 2;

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
        instance.setMaxThreadCount(std::max(instance.maxThreadCount(), kLibraryLoadersSideBySide));
        qAddPostRoutine(waitForLibraryLoading);
        return &instance;
    }();
    return *pool;
}
