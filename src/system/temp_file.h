// Temporary files that nobody else can have opened first: the name is made unique and the file
// created exclusively, mode 0600, in one step, so another user of the directory can neither
// predict nor pre-create it.
#pragma once

#include <cstddef>

// path ends in "XXXXXX", which is replaced by the unique part; gives the descriptor, or -1.
int create_exclusive(char* path);

// A temporary file's path (empty: none), removed from its directory when the owner goes.
struct TempPath {
    static constexpr std::size_t SIZE = 256;
    char path[SIZE] = "";
    TempPath() = default;
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    ~TempPath();
    // Removes the file now; the owner then has nothing left to remove.
    void remove();
};
