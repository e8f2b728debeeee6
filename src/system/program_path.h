// Where the running program's own file lies.
#pragma once

#include <cstddef>

// The program's path into buffer; gives its length, 0 when the system keeps none, or -1
// (errno ENAMETOOLONG when it does not fit).
long program_path(char* buffer, std::size_t size);
