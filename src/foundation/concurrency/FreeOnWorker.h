#pragma once

#include "foundation/concurrency/CoalescedRelease.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/concurrency/WorkerPool.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstddef>
#include <iterator>
#include <tuple>
#include <utility>

// Asks for the memory freed so far to go back to the system: the C library keeps what a thread
// frees in that thread's pool, so after a large list goes (an index of 50,000 matters is some
// 40 MiB) the process would otherwise stay at its largest size. Returns at once. Returning it walks
// and locks each of the library's pools in turn, where any thread (the main one too) allocating or
// freeing waits: a burst of requests (the lists of a rebuilt index freed by each of their holders)
// brings one release, half a second after the last request, once no freeing held open by
// holdFreedMemoryRelease() is left, on a thread of its own at the process's priority (lowered, it
// would hold the pools' locks the longer on a busy machine).
void releaseFreedMemory();

// For values handed to a worker to free: the release waits until the returned hold goes, then is
// asked for (as releaseFreedMemory()).
CoalescedRelease::Hold holdFreedMemoryRelease();

// Returns once the release asked for so far has run (benches reading the resident size).
void waitForFreedMemoryRelease();

// The size from which keepLargeBlocksMapped() gives a block a mapping of its own.
inline constexpr std::size_t kOwnMappingBlockSize = 128 * 1024;

// Gives every block of 128 KiB or more a mapping of its own, returned to the system the moment it is
// freed. The C library otherwise raises that bound each time such a block is freed (up to 32 MiB),
// so the next large lists (the arrays of an index of 50,000 matters, rebuilt every few minutes) come
// from the thread pools among small blocks that outlive them, and much of what they held stays with
// the process after they go. Once, at start.
void keepLargeBlocksMapped();

// Has every small block join its free neighbours as it is freed. The C library otherwise parks
// freed blocks of up to 128 bytes on quick lists and joins them all in one later pass, under the
// lock of the allocator's arena they belong to: after an index of 50,000 matters goes (some 300,000
// strings) that pass, run by the release or by the arena's next large allocation, held the lock for
// tens of milliseconds on a busy machine while the main thread, freeing anything of that arena,
// waited for it. Joined as they go, each free holds the lock only for itself. Once, at start.
void joinFreedBlocksAtOnce();

// Hands replaced values to a worker of `work`: freeing 50,000 entries (some 300,000 strings) takes
// longer than a frame, and nothing on the main thread needs to wait for it. When another holder
// still shares a value, the worker only lets go of its own reference. With `release`, the freed
// memory then goes back to the system (holdFreedMemoryRelease()).
template <typename... Replaced>
void freeOnWorker(FutureSynchronizer &work, bool release, Replaced... replaced)
{
    if ((std::empty(replaced) && ...))
        return;
    CoalescedRelease::Hold held = release ? holdFreedMemoryRelease() : CoalescedRelease::Hold();
    work.run([values = std::make_tuple(std::move(replaced)...), hold = std::move(held)]() mutable {
        values = {};
        hold = {};
    });
}

// The same for an owner going away, whose own synchronizer would wait for the worker (or skip it
// and free the values on the waiting thread): the values go to a worker of the application's pool
// (workerPool()) that nothing waits for. The worker touches only the values it was handed; the
// pool lets it finish before the application ends.
template <typename... Released>
void freeOnPool(bool release, Released... released)
{
    if ((std::empty(released) && ...))
        return;
    CoalescedRelease::Hold held = release ? holdFreedMemoryRelease() : CoalescedRelease::Hold();
    (void)QtConcurrent::run(&workerPool(),
                            [values = std::make_tuple(std::move(released)...), hold = std::move(held)]() mutable {
                                lowerWorkerPriority();
                                values = {};
                                hold = {};
                            });
}
