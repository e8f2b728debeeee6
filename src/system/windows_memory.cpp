// Memory on Windows: reserved and committed address space; huge pages need a privilege an
// editor does not have, so the advice is not taken.
#include "system/memory.h"

#include <windows.h>

std::uint64_t physical_memory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::uint64_t{1} << 30;
    return status.ullTotalPhys;
}

void advise_huge_pages(void*, std::size_t) {}

void populate_memory(void*, std::size_t) {}

// A process's address space has no limit of its own here (a job's limits are on committed memory).
std::uint64_t address_space_left() {
    return UINT64_MAX;
}

// A reservation cannot be given back in part, so the slack before the aligned start stays
// reserved: address space only.
void* reserve_address_space(std::size_t size, std::size_t alignment) {
    void* p = VirtualAlloc(nullptr, size + alignment, MEM_RESERVE, PAGE_NOACCESS);
    if (!p) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<void*>((base + alignment - 1) / alignment * alignment);
}

bool commit_memory(void* start, std::size_t size) {
    return VirtualAlloc(start, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}
