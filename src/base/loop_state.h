// The command loop's state that every layer may read: what kind of command runs and ran last,
// the last key, whether keys come from a start-up file line, and the process-wide facts the
// loop keeps. The loop and the key readers (engine/) and start-up (command/) set it; the state
// lives here so that reading it asks nothing of them.
#pragma once

#include "base/types.h"

extern int this_cmd; // CommandKind of the command now running
extern int last_cmd; // CommandKind of the previous command
extern int recursive_edit_depth;
extern int last_key; // the key most recently returned by read_key

// Side result of the input layers: more input was seen to be waiting.
extern bool input_pending_flag;
extern const char* pending_input_string; // rest of the start-up file line being executed
extern int start_up_file_depth;

// The keyboard macros' state that the mode line and the prompts read (engine/macro.cpp).
extern bool macro_defining;        // a keyboard macro is being recorded
extern bool macro_input_suspended; // make-macro-interactive holds the running macro back
extern bool macros_changed;        // a macro changed outside start-up files since last written

extern bool crash_in_progress;
extern char home_directory[PATH_SIZE];
extern int home_directory_length;
