// Directories on a POSIX system. An entry is a directory when it is one or is a link that leads
// to one, as it does for the user who opens it.
#include "system/directory.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

struct Directory {
    DIR* dir;
    const char* path;
    DirectoryRead read;
};

Directory* directory_open(const char* path, DirectoryRead read) {
    DIR* dir = opendir(*path ? path : ".");
    if (!dir) return nullptr;
    return new Directory{dir, path, read};
}

static bool names_directory(const char* directory, const char* name) {
    char path[2 * 4096 + 2];
    const std::size_t d = std::strlen(directory);
    if (d + std::strlen(name) + 2 > sizeof path) return false;
    std::memcpy(path, directory, d);
    path[d] = '/';
    std::strcpy(path + d + 1, name); // fits: checked above
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool directory_read(Directory* d, DirectoryEntry* entry) {
    const dirent* e = readdir(d->dir);
    if (!e) return false;
    entry->name = e->d_name;
    // The type the directory itself records spares a stat of every entry; only a link, or a
    // file system that records no type, needs one.
    if (d->read == DirectoryRead::names || (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN))
        entry->is_directory = e->d_type == DT_DIR;
    else
        entry->is_directory = names_directory(d->path, e->d_name);
    return true;
}

void directory_close(Directory* d) {
    closedir(d->dir);
    delete d;
}

bool working_directory(char* buffer, std::size_t size) { return getcwd(buffer, size) != nullptr; }

int change_directory(const char* path) { return chdir(path) == 0 ? 0 : -1; }
