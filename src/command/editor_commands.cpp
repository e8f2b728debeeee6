// Commands about the editor itself: its version, and handing the terminal to a shell. The
// terminal is always given back and taken again around a shell, whatever the shell does.
#include <cstring>

#include "base/settings.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "command/start_up.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "process/environment.h"
#include "system/process.h"

void cmd_version() {
    post_message("Tarn (%s)", TARN_VERSION);
}

namespace {

// Gives the terminal back for as long as it lives, then sets it up again and asks for a
// full redraw, even when what ran in between unwinds. The size is read again too: a shell
// with job control holds the terminal as its own job, so a resize meanwhile signals only it.
struct TerminalLoan {
    TerminalLoan() { term_restore(); }
    ~TerminalLoan() {
        term_setup();
        screen_size_changed = true;
        redraw_everything();
    }
};

// Runs the shell on the terminal and waits for it; gives the spawn error, or 0.
int run_shell() {
    TerminalLoan loan;
    char* args[] = {shell, nullptr};
    int error = 0;
    run_program({shell, args, subprocess_environment()}, &error);
    return error;
}

} // namespace

// pause-tarn and push-shell share this handler. On a terminal there is no new console window
// to open: push-shell runs the shell in the editor's place and waits for it, pause-tarn stops
// the editor as the shell's job control expects.
void cmd_push_shell() {
    if (running_command && running_command->name &&
        std::strcmp(running_command->name, "pause-tarn") == 0) {
        term_suspend();
        screen_size_changed = true; // read the size again: the terminal may be another size now
        redraw_everything();
        return;
    }
    int error = run_shell();
    if (error) abort_command("[Spawn failed: %s] %s", shell, std::strerror(error));
}
