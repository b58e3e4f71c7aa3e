#include "foundation/concurrency/FreeOnWorker.h"

#include <malloc.h>

void releaseFreedMemory()
{
    malloc_trim(0);
}
