// Temporary files on Windows: a name made from the process, the time and a counter, created
// only when no file of that name exists, and another name tried when one does. The file is
// opened shared for deletion, so that its owner can remove it while a descriptor (its own, or
// one a program it ran inherited) is still open: the system drops it when the last one closes.
#include "system/temp_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "system/windows_errors.h"
#include "system/windows_names.h"

namespace {

void fill_unique(char* x, unsigned long long seed) {
    static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 6; i++) {
        x[i] = digits[seed % 36];
        seed /= 36;
    }
}

} // namespace

int create_exclusive(char* path) {
    const std::size_t n = std::strlen(path);
    if (n < 6 || std::strcmp(path + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    static unsigned counter;
    for (int tries = 0; tries < 1000; tries++) {
        const unsigned long long seed = GetTickCount64() * 7919 + GetCurrentProcessId() * 104729ull +
                                        ++counter * 15485863ull;
        fill_unique(path + n - 6, seed);
        const HANDLE h = CreateFileW(wide_name(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (last_errno() != EEXIST) return -1;
            continue;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
        if (fd < 0) CloseHandle(h);
        return fd;
    }
    return -1;
}

void TempPath::remove() {
    if (path[0]) DeleteFileW(wide_name(path).c_str());
    path[0] = '\0';
}
