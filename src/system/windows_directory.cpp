// Directories on Windows through FindFirstFileA and FindNextFileA, which give "." and ".." too,
// and the drives' current directories that path names with drives start from.
#include "system/directory.h"

#include <windows.h>

#include <direct.h>
#include <string>

#include "system/windows_errors.h"

struct Directory {
    HANDLE find;
    WIN32_FIND_DATAA data;
    bool has_entry; // data holds an entry not yet read
};

Directory* directory_open(const char* path) {
    std::string pattern = *path ? path : ".";
    if (pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
    pattern += '*';
    auto* d = new Directory{};
    d->find = FindFirstFileA(pattern.c_str(), &d->data);
    if (d->find == INVALID_HANDLE_VALUE) {
        last_errno();
        delete d;
        return nullptr;
    }
    d->has_entry = true;
    return d;
}

bool directory_read(Directory* d, DirectoryEntry* entry) {
    // The first entry came with the open; every later one is fetched here, so a name handed
    // out stays valid until the next read.
    if (!d->has_entry && !FindNextFileA(d->find, &d->data)) return false;
    d->has_entry = false;
    entry->name = d->data.cFileName;
    entry->is_directory = (d->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

void directory_close(Directory* d) {
    FindClose(d->find);
    delete d;
}

bool working_directory(char* buffer, std::size_t size) {
    const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(size), buffer);
    if (n == 0) return last_errno(), false;
    if (n >= size) {
        errno = ERANGE;
        return false;
    }
    return true;
}

int change_directory(const char* path) {
    if (SetCurrentDirectoryA(path)) return 0;
    last_errno();
    return -1;
}

int current_drive() { return _getdrive() - 1; }

int change_drive(int drive) { return _chdrive(drive + 1) == 0 ? 0 : -1; }

bool drive_directory(int drive, char* out, std::size_t size) {
    return _getdcwd(drive + 1, out, static_cast<int>(size)) != nullptr;
}
