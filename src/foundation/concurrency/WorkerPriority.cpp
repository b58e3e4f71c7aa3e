#include "foundation/concurrency/WorkerPriority.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

// How much nicer than the process a worker runs: the main thread wins a processor from a busy
// worker at once, while the workers still get a fair share of a machine other programs load.
constexpr int kWorkerNiceness = 5;
constexpr int kLowestPriority = 19;
// The main thread's slice, a sixteenth of a frame: most of what it does between two sleeps is done
// in one or two of them. (The kernel's own is about 3 ms.)
constexpr std::uint64_t kMainThreadSliceNs = 1'000'000;

// The kernel's scheduling attributes (sched_setattr(2)), which the C library does not declare.
struct SchedulingAttributes
{
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = SCHED_OTHER;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0; // for a thread shared out by fairness, the slice it asks for
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};
// Threads and processes the thread starts take the kernel's defaults (its slice among them).
constexpr std::uint64_t kResetOnFork = 0x01;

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

void askShortTimeSlice()
{
    // Its policy and nice value stay as they are; the threads and processes it starts get the kernel's
    // own slice, not this one.
    SchedulingAttributes attributes;
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0U) != 0
        || (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH))
        return;
    attributes.size = sizeof attributes;
    attributes.flags = kResetOnFork;
    attributes.runtime = kMainThreadSliceNs;
    (void)syscall(SYS_sched_setattr, 0, &attributes, 0U);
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
