// Files on a POSIX system: every descriptor is close-on-exec, and writing ignores SIGXFSZ.
#include "system/files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileStatus status_of(const struct stat& st) {
    FileStatus s;
    s.is_regular = S_ISREG(st.st_mode);
    s.is_directory = S_ISDIR(st.st_mode);
    s.size = st.st_size;
    s.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.permissions = st.st_mode & 07777;
    return s;
}

// A write that hits a file-size limit must be an ordinary write error, not the end of the
// process (the signal's default action), so that a failed save leaves the editor running.
void ignore_file_size_signal() {
    static bool done = false;
    if (!done) std::signal(SIGXFSZ, SIG_IGN);
    done = true;
}

} // namespace

bool file_status(const char* path, FileStatus* status) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    *status = status_of(st);
    return true;
}

bool descriptor_status(int fd, FileStatus* status) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    *status = status_of(st);
    return true;
}

bool file_exists(const char* path) { return access(path, F_OK) == 0; }

bool file_may_be_written(const char* path) { return access(path, W_OK) == 0; }

int file_remove(const char* path) { return unlink(path); }

int file_rename(const char* from, const char* to) { return rename(from, to); }

int fd_open(const char* path, OpenMode mode) {
    switch (mode) {
    case OpenMode::read: return open(path, O_RDONLY | O_CLOEXEC);
    case OpenMode::write_existing: ignore_file_size_signal(); return open(path, O_WRONLY | O_CLOEXEC);
    case OpenMode::create:
        ignore_file_size_signal();
        return open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    errno = EINVAL;
    return -1;
}

long fd_read(int fd, void* buffer, std::size_t size) {
    ssize_t n;
    do n = read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

long fd_write(int fd, const void* data, std::size_t size) {
    ssize_t n;
    do n = write(fd, data, size);
    while (n < 0 && errno == EINTR);
    return n;
}

std::int64_t fd_seek(int fd, std::int64_t offset, bool from_end) {
    return lseek(fd, offset, from_end ? SEEK_END : SEEK_SET);
}

int fd_set_permissions(int fd, unsigned permissions) { return fchmod(fd, permissions & 07777); }

int fd_close(int fd) { return close(fd); }
