#include "foundation/concurrency/WorkerPriority.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// How much nicer than the process a worker runs: the main thread wins a processor from a busy
// worker at once, while the workers still get a fair share of a machine other programs load.
constexpr int kWorkerNiceness = 5;
constexpr int kLowestPriority = 19;

// On Linux a thread's nice value is its own: the process's other threads keep theirs.
void setThreadNiceness(int niceness)
{
    (void)setpriority(PRIO_PROCESS, id_t(gettid()), std::min(kLowestPriority, niceness));
}

} // namespace

void leaveProcessorToMainThread(QThreadPool &pool)
{
    // The processors this process may use (taskset and cgroup limits included).
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

void lowerWorkerPriority()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
        return;
    lowered = true;
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, id_t(gettid()));
    if (errno != 0)
        return;
    setThreadNiceness(current + kWorkerNiceness);
}

void lowerThreadToLowestPriority()
{
    setThreadNiceness(kLowestPriority);
}
