// Directories: reading their entries, and the process's working directory.
#pragma once

#include <cstddef>
#include <memory>

struct Directory; // an open directory of the system

struct DirectoryEntry {
    const char* name;  // valid until the next read
    bool is_directory; // symbolic links followed
};

// Gives nullptr (errno) when the directory cannot be read.
Directory* directory_open(const char* path);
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
