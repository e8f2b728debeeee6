// Joining a directory and a name, and making a temporary file that nobody else can have
// opened first: the name is made unique and the file created exclusively, mode 0600, in one
// step, so another user of the directory can neither predict nor pre-create it.
#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "base/unwind.h"
#include "text/line_store.h"

void path_join(char* dst, std::size_t size, const char* dir, const char* name) {
    const std::size_t n = std::strlen(dir);
    const bool has_slash = n > 0 && (dir[n - 1] == '/' || dir[n - 1] == '\\');
    format_message(dst, size, has_slash ? "%s%s" : "%s/%s", dir, name);
}

int make_temp_file(char* path, const char* purpose) {
    debug_log("mktemp \"%s\"\n", path);
    // Descriptors of the editor's own files are not handed on to the programs it runs.
    const int fd = mkostemp(path, O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        abort_command("cannot create \"%s\" for %s: %s (%d)", path, purpose, std::strerror(error),
                      error);
    }
    return fd;
}
