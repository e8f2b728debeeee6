#include "system/memory.h"

#include <sys/mman.h>

void advise_huge_pages(void* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
    madvise(start, size, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}
