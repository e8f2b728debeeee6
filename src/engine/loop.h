// The command loop (loop.cpp): one key sequence after another, each run by the dispatcher.
#pragma once

#include "base/loop_state.h"

// The outermost loop (process_arguments true) first runs the switch pass over the command line.
void command_loop(bool process_arguments);
void begin_command();

// What the floors above the engine do for it, set once at start-up: the first act of the
// outermost loop (the switch pass over the command line), the clean-up after any abort (the
// file streams not marked to survive are closed), and the saving that save-on-exit asks for
// at the exit questions.
extern void (*switch_pass_hook)();
extern void (*abort_cleanup_hook)();
extern void (*exit_save_hook)();
