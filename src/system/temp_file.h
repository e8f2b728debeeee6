// Temporary files that nobody else can have opened first: the name is made unique and the file
// created exclusively, mode 0600, in one step, so another user of the directory can neither
// predict nor pre-create it.
#pragma once

#include <cstddef>

// path ends in "XXXXXX", which is replaced by the unique part; gives the descriptor, or -1.
int create_exclusive(char* path);

// A temporary file's path (empty: none), removed from its directory when the owner goes. Every
// one alive is on a list, so that a way out that ends the process without unwinding (a crash,
// a termination during a wait for a program) still removes them.
struct TempPath {
    static constexpr std::size_t SIZE = 256;
    char path[SIZE] = "";
    TempPath* next_alive;
    TempPath();
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    ~TempPath();
    // Removes the file now; the owner then has nothing left to remove. Only calls a signal
    // handler may make.
    void remove();
};

inline TempPath* temp_paths_alive = nullptr;

inline TempPath::TempPath() : next_alive(temp_paths_alive) { temp_paths_alive = this; }

inline TempPath::~TempPath() {
    remove();
    TempPath** link = &temp_paths_alive;
    while (*link != nullptr && *link != this) link = &(*link)->next_alive;
    if (*link == this) *link = next_alive;
}

// Removes the file of every TempPath alive; safe in a signal handler.
inline void remove_temp_files() {
    for (TempPath* t = temp_paths_alive; t != nullptr; t = t->next_alive) t->remove();
}
