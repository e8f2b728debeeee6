// Advice to the system about memory the editor holds.
#pragma once

#include <cstddef>

// Asks that the range, aligned to 2 MiB, be backed by huge pages where the system can: fewer
// page faults to fill it and fewer page-table entries to copy when the process forks. Only
// advice: nothing changes where the system cannot.
void advise_huge_pages(void* start, std::size_t size);
