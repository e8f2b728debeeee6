// Commands whose subsystem is not built yet. Each says so when run, naming itself; a row
// leaves this list when its handler is written in the file of the subsystem that owns it.
#include "command/commands.h"
#include "command/unwind.h"

#define UNBUILT(handler) \
    void handler() { abort_command("[%f is not built yet]"); }

