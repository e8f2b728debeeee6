// The file-system services the editor's file work needs, each behind one small function: the
// status of a file (its kind, nanosecond time and size, identity and owner), opening a file for
// reading without ever blocking on it, the pieces of a safe save (copying a file's mode and
// owner, syncing, renaming), and reading and writing by descriptor. Temporary files are
// temp_file.h's. Descriptors are never handed on to the programs the editor runs; calls that
// fail do so as the system does (-1, false or an errno value, as each says).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/types.h"

enum class FileKind { missing, regular, directory, link, fifo, device, socket, other };

struct FileStatus {
    FileKind kind = FileKind::missing;
    FileStamp stamp;    // size -1 when missing
    std::uint64_t device = 0, inode = 0;
    std::uint32_t mode = 0; // permission bits only
    std::uint32_t owner = 0, group = 0;
    std::uint64_t links = 0;
};

// Told whether the editor's names are UTF-8 (the `utf-8` mode) or bytes of the single-byte code
// page of the run, each time the mode changes; single-byte until told. POSIX takes a name as
// its bytes either way.
void set_names_utf8(bool utf8);

// The status of path, following symbolic links; kind missing when it cannot be examined.
FileStatus file_status(const char* path);
// The status of path itself: a symbolic link is reported as a link.
FileStatus link_status(const char* path);
// The status of an open descriptor.
FileStatus descriptor_status(int fd);

// Opens path for reading only when it is a regular file, without waiting on a FIFO or a device
// that has nothing to give and without following a final symbolic link that points nowhere
// regular. -1 with errno set otherwise (EINVAL for a file that is not regular).
int open_regular_for_reading(const char* path);

// Gives fd the permission bits and, where the user may, the owner and group of status.
void copy_file_identity(int fd, const FileStatus& status);
// fsync; 0 or an errno value.
int sync_descriptor(int fd);
// Syncs the directory of path, so that a rename into it survives a crash of the system.
void sync_directory_of(const char* path);
// Whether the user may create and remove files in the directory of path.
bool directory_writable(const char* path);
// Copies everything from the start of from_fd to to_fd (which is truncated first) and syncs
// it; 0 or an errno value.
int copy_file_contents(int from_fd, int to_fd);
// The file a symbolic link leads to, as a full path into result (PATH_SIZE bytes); false when
// it leads nowhere or the path is too long.
bool resolve_link(const char* path, char* result);
// Creates a second name for a file (a hard link); 0 or an errno value.
int link_file(const char* existing, const char* name);
// Renames, and removes a name; 0 or an errno value.
int rename_file(const char* from, const char* to);
void remove_file(const char* path);
// Opens an existing regular file for rewriting (truncated, no link followed); -1 and errno.
int open_for_rewriting(const char* path);
// The user's own id, for comparing with a file's owner.
std::uint32_t user_id();

bool file_exists(const char* path);
// False when the file exists and this process may not write it (errno ENOENT: it is missing).
bool file_may_be_written(const char* path);

enum class OpenMode {
    read,           // an existing file, for reading
    read_unlinked,  // the same, never through a symbolic link and never waiting on a FIFO
    write_existing, // an existing file, for writing from its start
    create,         // created or emptied, for reading and writing, mode 0600 less the umask
    // A user's file for writing, mode 0666 less the umask, never through a final symbolic link:
    write_new,      // created, never an existing one
    write_any,      // created or emptied
};
// A write past the file-size limit becomes an ordinary write error instead of the end of the
// process, so that a failed save leaves the editor running; fd_open does it for writing.
void file_size_limit_is_an_error();
int fd_open(const char* path, OpenMode mode);
// Both retry when a signal interrupts them, after on_interrupted_call has run.
long fd_read(int fd, void* buffer, std::size_t size);
long fd_write(int fd, const void* data, std::size_t size);
// Writes count pieces of size bytes each, one after the other, in one call; gives the bytes
// written, which may stop short as fd_write's do.
long fd_write_pieces(int fd, char* const* pieces, std::size_t size, int count);
// Moves to offset from the start (from_end: from the end); gives the new offset.
std::int64_t fd_seek(int fd, std::int64_t offset, bool from_end = false);
// Empties the file; 0 or an errno value.
int fd_truncate(int fd);
// Sets room aside in the file system for size bytes from offset, the file's length unchanged,
// so that writing them later costs less. Only advice: where it cannot, nothing changes, and a
// write that then finds no room fails as it would have.
void fd_reserve(int fd, std::int64_t offset, std::int64_t size);
int fd_close(int fd);

// Runs when a blocking call of this layer (a read, a write, a wait for a program) is broken by
// a signal, before it is tried again: the core's check for a hang-up or a termination, which
// may end the process there and then. None: the call is simply tried again.
extern void (*on_interrupted_call)();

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
