#include "foundation/concurrency/FreeOnWorker.h"

#include <malloc.h>

namespace {

// Long enough to span the steps of one rebuild (each scan, each holder letting go of the lists it
// replaced), short enough that the memory is back well before the next.
constexpr std::chrono::milliseconds kReleaseQuiet{500};

// The C library's pools are the process's, and so is their one release. Never destroyed: workers
// still freeing as the process ends may ask for it.
CoalescedRelease &freedMemoryRelease()
{
    static CoalescedRelease *const release = new CoalescedRelease(kReleaseQuiet, [] { malloc_trim(0); });
    return *release;
}

} // namespace

void releaseFreedMemory()
{
    freedMemoryRelease().request();
}

CoalescedRelease::Hold holdFreedMemoryRelease()
{
    return freedMemoryRelease().hold();
}

void waitForFreedMemoryRelease()
{
    freedMemoryRelease().waitUntilDone();
}

void keepLargeBlocksMapped()
{
    // Setting the bound also stops the library from moving it.
    mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBlockSize));
}

void joinFreedBlocksAtOnce()
{
    // No block is small enough for the quick lists.
    mallopt(M_MXFAST, 0);
}
