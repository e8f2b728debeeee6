// Directories on Windows through FindFirstFileW and FindNextFileW, which give "." and ".." too,
// and the drives' current directories that path names with drives start from. Names pass
// through windows_names.h, as every other file call's do.
#include "system/directory.h"

#include <windows.h>

#include <direct.h>
#include <string>

#include "system/windows_errors.h"
#include "system/windows_names.h"

struct Directory {
    HANDLE find;
    WIN32_FIND_DATAW data;
    bool has_entry; // data holds an entry not yet read
    char name[MAX_PATH * 3]; // the entry handed out, in the editor's bytes
};

// The kind comes with every name here, so both reads are the same.
Directory* directory_open(const char* path, DirectoryRead) {
    std::string pattern = *path ? path : ".";
    if (pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
    pattern += '*';
    auto* d = new Directory{};
    d->find = FindFirstFileW(wide_name(pattern.c_str()).c_str(), &d->data);
    if (d->find == INVALID_HANDLE_VALUE) {
        last_errno();
        delete d;
        return nullptr;
    }
    d->has_entry = true;
    return d;
}

// An entry whose name the code page cannot spell could be neither shown nor opened: it is
// passed over.
bool directory_read(Directory* d, DirectoryEntry* entry) {
    for (;;) {
        // The first entry came with the open; every later one is fetched here, so a name
        // handed out stays valid until the next read.
        if (!d->has_entry && !FindNextFileW(d->find, &d->data)) return false;
        d->has_entry = false;
        if (!narrow_name(d->data.cFileName, d->name, sizeof d->name)) continue;
        entry->name = d->name;
        entry->is_directory = (d->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return true;
    }
}

void directory_close(Directory* d) {
    FindClose(d->find);
    delete d;
}

bool working_directory(char* buffer, std::size_t size) {
    wchar_t wide[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, wide);
    if (n == 0) return last_errno(), false;
    if (n >= MAX_PATH) {
        errno = ERANGE;
        return false;
    }
    if (narrow_name(wide, buffer, size)) return true;
    if (errno == ENAMETOOLONG) errno = ERANGE;
    return false;
}

int change_directory(const char* path) {
    if (SetCurrentDirectoryW(wide_name(path).c_str())) return 0;
    last_errno();
    return -1;
}

int current_drive() { return _getdrive() - 1; }

int change_drive(int drive) { return _chdrive(drive + 1) == 0 ? 0 : -1; }

bool drive_directory(int drive, char* out, std::size_t size) {
    wchar_t wide[MAX_PATH];
    return _wgetdcwd(drive + 1, wide, MAX_PATH) != nullptr && narrow_name(wide, out, size);
}
