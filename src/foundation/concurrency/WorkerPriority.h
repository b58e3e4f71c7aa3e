#pragma once

class QThreadPool;

// The thread pool's workers make way for the main thread and the display server, so that a
// window stays responsive while background work (an index of 50,000 matters read again) keeps the
// workers busy: the pool leaves one of the processors this process may use to the main thread
// (it keeps at least one thread), and each worker runs at a lower scheduling priority. Once, at
// start, before work is started on `pool`.
void leaveProcessorToMainThread(QThreadPool &pool);

// Lowers the calling worker thread's scheduling priority, once per thread: an unprivileged thread
// cannot raise it again, so the main thread (which may run a queued worker it waits for) is left
// as it is. Called by the work each service starts (FutureSynchronizer::run).
void lowerWorkerPriority();

// Puts the calling thread at the lowest scheduling priority there is, for good (an unprivileged
// thread cannot raise it again): for a thread of its own that ends with its task. A process the
// thread then starts starts at that priority too.
void lowerThreadToLowestPriority();
