// Directories: reading their entries, and the process's working directory.
#pragma once

#include <cstddef>
#include <memory>

struct Directory; // an open directory of the system

struct DirectoryEntry {
    const char* name;  // valid until the next read
    bool is_directory; // symbolic links followed; only what the directory records (links and
                       // unrecorded kinds false) when the names alone were asked for
};

// What a read gives: a caller that looks for names only spares the system a look at each link
// (and at each entry of a file system whose directories record no kinds).
enum class DirectoryRead { names_and_kinds, names };

// Gives nullptr (errno) when the directory cannot be read.
Directory* directory_open(const char* path, DirectoryRead read = DirectoryRead::names_and_kinds);
// Every entry in the system's order, "." and ".." included; false at the end.
bool directory_read(Directory* directory, DirectoryEntry* entry);
void directory_close(Directory* directory);

struct DirectoryCloser {
    void operator()(Directory* d) const { directory_close(d); }
};
using DirectoryHandle = std::unique_ptr<Directory, DirectoryCloser>;

// The working directory into buffer; false (errno) when it cannot be had or does not fit.
bool working_directory(char* buffer, std::size_t size);
int change_directory(const char* path);

#ifdef _WIN32
// Drives (0 is A): the current one, changing it (0 or -1), and a drive's current directory
// with its drive into out; false when the drive has none.
int current_drive();
int change_drive(int drive);
bool drive_directory(int drive, char* out, std::size_t size);
#endif
