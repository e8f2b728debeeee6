// Joining a directory and a name, and the editor's temporary files: every one is made
// exclusively (system/temp_file.h) in tmp-file-pathname, and a failure unwinds with its purpose.
#include <cerrno>
#include <cstring>

#include "system/files.h"
#include "system/temp_file.h"

#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"

void path_join(char* dst, std::size_t size, const char* dir, const char* name) {
    const std::size_t n = std::strlen(dir);
    const bool has_slash = n > 0 && (dir[n - 1] == '/' || dir[n - 1] == '\\');
    format_message(dst, size, has_slash ? "%s%s" : "%s/%s", dir, name);
}

int make_temp_file(char* path, const char* purpose) {
    debug_log("mktemp \"%s\"\n", path);
    // Descriptors of the editor's own files are not handed on to the programs it runs.
    const int fd = create_exclusive(path);
    if (fd < 0) {
        const int error = errno;
        abort_command("cannot create \"%s\" for %s: %s (%d)", path, purpose, std::strerror(error),
                      error);
    }
    return fd;
}

static_assert(TempPath::SIZE == PATH_SIZE, "a temporary file's path is an ordinary path");

int temp_directory_error(const char* dir) {
    char path[PATH_SIZE];
    path_join(path, sizeof path, dir, "tcXXXXXX");
    const int fd = create_exclusive(path);
    if (fd < 0) return errno;
    fd_close(fd);
    remove_file(path);
    return 0;
}

int create_temp(TempPath& t, const char* name_template, const char* purpose) {
    char path[PATH_SIZE];
    path_join(path, sizeof path, tmp_file_pathname, name_template);
    const int fd = make_temp_file(path, purpose);
    copy_n(t.path, path, sizeof t.path - 1);
    return fd;
}
