// The machine's memory on POSIX systems.
#include "system/memory.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

// Reports the machine's memory, hands out aligned blocks and passes paging advice to the kernel
// through advise(). When sysconf cannot tell the page count or size, 1 GiB is assumed.
std::uint64_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return std::uint64_t{1} << 30;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

void* allocate_aligned(std::size_t alignment, std::size_t size) {
    // The block is released with free.
    return std::aligned_alloc(alignment, size);
}

namespace {

// Advice an older system lacks is not asked for.
#ifdef MADV_HUGEPAGE
constexpr int HUGE_PAGES = MADV_HUGEPAGE;
#else
constexpr int HUGE_PAGES = -1;
#endif
#ifdef MADV_POPULATE_WRITE
constexpr int POPULATE_WRITE = MADV_POPULATE_WRITE;
#else
constexpr int POPULATE_WRITE = -1;
#endif

void advise(void* start, std::size_t size, int advice) {
    // A negative value marks advice unknown at build time. The result is dropped, since the memory
    // stays usable if the kernel refuses.
    if (advice >= 0) madvise(start, size, advice);
}

} // namespace

void advise_huge_pages(void* start, std::size_t size) { advise(start, size, HUGE_PAGES); }

void populate_memory(void* start, std::size_t size) { advise(start, size, POPULATE_WRITE); }
