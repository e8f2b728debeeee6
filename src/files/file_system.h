// The file-system services the editor's file work needs, each behind one small function: the
// status of a file (its kind, nanosecond time and size, identity and owner), opening a file for
// reading without ever blocking on it, and the pieces of a safe save (an exclusive temporary
// file beside the target, copying a file's mode and owner, syncing, renaming).
#pragma once

#include <cstdint>

#include "types.h"

enum class FileKind { missing, regular, directory, link, fifo, device, socket, other };

struct FileStatus {
    FileKind kind = FileKind::missing;
    FileStamp stamp;    // size -1 when missing
    std::uint64_t device = 0, inode = 0;
    std::uint32_t mode = 0; // permission bits only
    std::uint32_t owner = 0, group = 0;
    std::uint64_t links = 0;
};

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

// Creates a new file of mode 0600 in dir (which ends in a slash, or is empty for the current
// directory) whose name is prefix and six unique characters, exclusively: an existing name, a
// symbolic link included, is never opened. The name goes to path (PATH_SIZE bytes). -1 and errno
// on failure.
int create_exclusive_temp(const char* dir, const char* prefix, char* path);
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
void close_descriptor(int fd);
// The user's own id, for comparing with a file's owner.
std::uint32_t user_id();
