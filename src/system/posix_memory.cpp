// The machine's memory on POSIX systems.
#include "system/memory.h"

#include <sys/mman.h>
#include <unistd.h>

std::uint64_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return std::uint64_t{1} << 30;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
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
    if (advice >= 0) madvise(start, size, advice);
}

} // namespace

void advise_huge_pages(void* start, std::size_t size) { advise(start, size, HUGE_PAGES); }

void populate_memory(void* start, std::size_t size) { advise(start, size, POPULATE_WRITE); }
