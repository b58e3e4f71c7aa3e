#include "foundation/concurrency/FreeOnWorker.h"

#include <malloc.h>

void releaseFreedMemory()
{
    malloc_trim(0);
}

void keepLargeBlocksMapped()
{
    // Setting the bound also stops the library from moving it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
