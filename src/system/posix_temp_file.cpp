// Temporary files on a POSIX system: mkostemp names and creates in one step.
#include "system/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

int create_exclusive(char* path) { return mkostemp(path, O_CLOEXEC); }

TempPath::~TempPath() { remove(); }

void TempPath::remove() {
    if (path[0]) unlink(path);
    path[0] = '\0';
}
