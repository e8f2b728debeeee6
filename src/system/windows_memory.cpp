// Memory on Windows: the C runtime's aligned allocation; huge pages need a privilege an
// editor does not have, so the advice is not taken.
#include "system/memory.h"

#include <malloc.h>
#include <windows.h>

std::uint64_t physical_memory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::uint64_t{1} << 30;
    return status.ullTotalPhys;
}

void advise_huge_pages(void*, std::size_t) {}

void populate_memory(void*, std::size_t) {}

void* allocate_aligned(std::size_t alignment, std::size_t size) {
    return _aligned_malloc(size, alignment);
}
