// The program's own path on Windows, from the loader.
#include "system/program_path.h"

#include <windows.h>

#include <cerrno>

long program_path(char* buffer, std::size_t size) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
    if (n == 0) return 0;
    if (n >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return n;
}
