// Windows has no fork to give a child the editor's memory as it is: no rewrite runs in the
// background, and the recovery file is written by the editor itself.
#include "system/background_writer.h"

#include <cerrno>

bool background_start(const char*, int, BackgroundWork) {
    errno = ENOSYS;
    return false;
}

bool background_busy() { return false; }

bool background_finish(bool, BackgroundOutcome&) { return false; }

void background_stop(const char*) {}
