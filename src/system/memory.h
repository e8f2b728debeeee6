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
// The address space the process may still take, in bytes; the largest size there is when the
// system sets no limit.
std::uint64_t address_space_left();
// Address space of size bytes at an address aligned to alignment (a multiple of the page
// size), none of it usable yet, for the life of the process: a table that grows in place
// without ever moving. None when the system cannot give that much.
void* reserve_address_space(std::size_t size, std::size_t alignment);
// Makes size bytes from start, inside a reservation and on page boundaries, usable and filled
// with zeros; false when the system has no memory for them.
bool commit_memory(void* start, std::size_t size);
