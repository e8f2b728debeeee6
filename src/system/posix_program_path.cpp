// The program's own path on Linux, from the link the kernel keeps for it.
#include "system/program_path.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

// The link is read once: start-up asks for the program's path several times, and where the
// program's file lies does not change while it runs.
long program_path(char* buffer, std::size_t size) {
    static char known[4096];
    static long known_length = -1;
    if (known_length < 0) {
        const ssize_t n = readlink("/proc/self/exe", known, sizeof known);
        if (n < 0) return -1;
        if (static_cast<std::size_t>(n) >= sizeof known) {
            errno = ENAMETOOLONG;
            return -1;
        }
        known[n] = '\0';
        known_length = n;
    }
    if (static_cast<std::size_t>(known_length) >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(buffer, known, static_cast<std::size_t>(known_length) + 1);
    return known_length;
}
