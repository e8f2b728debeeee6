// The machine's memory, and advice to the system about memory the editor holds.
#pragma once

#include <cstddef>
#include <cstdint>

// The physical memory in bytes, the base of the limits sized by it; 1 GiB when the system does
// not say.
std::uint64_t physical_memory();
// Asks that the range, aligned to 2 MiB, be backed by huge pages where the system can: fewer
// page faults to fill it and fewer page-table entries to copy when the process forks. Only
// advice: nothing changes where the system cannot.
void advise_huge_pages(void* start, std::size_t size);
// Asks that the range be backed by memory at once, in one call, rather than page by page as
// each is first written. Only advice, as above.
void populate_memory(void* start, std::size_t size);
// Memory of size bytes (a multiple of alignment) at an address aligned to alignment, for the
// life of the process (it is never given back); none when the system has none to give.
void* allocate_aligned(std::size_t alignment, std::size_t size);
