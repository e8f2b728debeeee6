// The program's own path on Windows, from the loader.
#include "system/program_path.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "system/windows_names.h"

long program_path(char* buffer, std::size_t size) {
    wchar_t wide[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, wide, MAX_PATH);
    if (n == 0) return 0;
    // A path too long for the array is cut short and n comes back as MAX_PATH, so that count means
    // truncation.
    if (n >= MAX_PATH) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // On -1 narrow_name has already set errno; the length excludes the NUL.
    return narrow_name(wide, buffer, size) ? static_cast<long>(std::strlen(buffer)) : -1;
}
