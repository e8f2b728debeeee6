// Files by name and by descriptor, as the streams, the line store and saving use them. Each call
// fails as the system does: -1 or false, with errno saying why. Descriptors are never handed on
// to the programs the editor runs.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileStatus {
    bool is_regular = false;
    bool is_directory = false;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0; // the last change of the contents, in ns since the epoch
    unsigned permissions = 0;     // the permission bits (07777)
};

// Follows symbolic links, as opening the file would.
bool file_status(const char* path, FileStatus* status);
bool descriptor_status(int fd, FileStatus* status);
bool file_exists(const char* path);
// False when the file exists and this process may not write it (errno ENOENT: it is missing).
bool file_may_be_written(const char* path);
int file_remove(const char* path);
int file_rename(const char* from, const char* to);

enum class OpenMode {
    read,           // an existing file, for reading
    write_existing, // an existing file, for writing from its start
    create,         // created or emptied, for reading and writing, mode 0600 less the umask
};
// Opening for writing makes a write past the file-size limit an ordinary write error.
int fd_open(const char* path, OpenMode mode);
// Both retry when a signal interrupts them before anything moved.
long fd_read(int fd, void* buffer, std::size_t size);
long fd_write(int fd, const void* data, std::size_t size);
// Moves to offset from the start (from_end: from the end); gives the new offset.
std::int64_t fd_seek(int fd, std::int64_t offset, bool from_end = false);
int fd_set_permissions(int fd, unsigned permissions);
int fd_close(int fd);

// A descriptor closed when its owner goes.
struct UniqueFd {
    int fd = -1;
    explicit UniqueFd(int f) : fd(f) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }
    void reset() {
        if (fd >= 0) fd_close(fd);
        fd = -1;
    }
    // Hands the descriptor on: the owner no longer closes it.
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};
