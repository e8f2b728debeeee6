// Start-up files are not interpreted yet: every file is treated as one that cannot be opened,
// which start-up skips quietly, so the editor starts with its built-in settings.
#include "extension/startup_file.h"

bool source_file(const char*) {
    return false;
}
