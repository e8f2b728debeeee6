// The machine's memory, the base of the limits sized by it.
#pragma once

#include <cstdint>

// The physical memory in bytes; 1 GiB when the system does not say.
std::uint64_t physical_memory();
