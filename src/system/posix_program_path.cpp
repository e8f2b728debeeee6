// The program's own path on Linux, from the link the kernel keeps for it.
#include "system/program_path.h"

#include <cerrno>
#include <unistd.h>

long program_path(char* buffer, std::size_t size) {
    const ssize_t n = readlink("/proc/self/exe", buffer, size);
    if (n < 0) return -1;
    if (static_cast<std::size_t>(n) >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    buffer[n] = '\0';
    return n;
}
