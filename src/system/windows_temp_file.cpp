// Temporary files on Windows: a name made from the process, the time and a counter, created
// with _O_EXCL, and another name tried when one already exists.
#include "system/temp_file.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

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
        const int fd = _open(path, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void TempPath::remove() {
    if (path[0]) DeleteFileA(path);
    path[0] = '\0';
}
