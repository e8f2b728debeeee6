// The machine's memory on POSIX systems.
#include "system/memory.h"

#include <cstdio>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

// Reports the machine's memory, hands out aligned blocks and passes paging advice to the kernel
// through advise(). When sysconf cannot tell the page count or size, 1 GiB is assumed.
std::uint64_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return std::uint64_t{1} << 30;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

// What the process has taken is the first figure of /proc/self/statm, in pages; where that
// cannot be read, the whole limit is taken to be left.
std::uint64_t address_space_left() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    std::uint64_t taken = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(f, "%llu", &pages) == 1) taken = pages * sysconf(_SC_PAGE_SIZE);
        std::fclose(f);
    }
    return limit.rlim_cur > taken ? limit.rlim_cur - taken : 0;
}

// A reservation is an inaccessible mapping that no memory backs, so it costs nothing of the
// system's commit limit until a part of it is made usable.
void* reserve_address_space(std::size_t size, std::size_t alignment) {
    const std::size_t span = size + alignment;
    void* p = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (base + alignment - 1) / alignment * alignment;
    if (aligned > base) munmap(p, aligned - base);
    munmap(reinterpret_cast<void*>(aligned + size), base + span - aligned - size);
    return reinterpret_cast<void*>(aligned);
}

bool commit_memory(void* start, std::size_t size) {
    return mprotect(start, size, PROT_READ | PROT_WRITE) == 0;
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
