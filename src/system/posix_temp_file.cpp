// Temporary files on a POSIX system: mkostemp names and creates in one step.
#include "system/temp_file.h"
#include "system/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Every temporary file is written, the line store's first: one that reaches the file-size
// limit must fail its write, not end the editor by a signal.
int create_exclusive(char* path) {
    file_size_limit_is_an_error();
    return mkostemp(path, O_CLOEXEC);
}

void TempPath::remove() {
    if (path[0]) unlink(path);
    path[0] = '\0';
}
