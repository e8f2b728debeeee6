// What the Windows console layer needs from the rest of the editor, and nothing else: the
// unwinding of a failed read, the mode-line colours, and the buffers that the close handler
// offers to save. Declared here once so that the layer can be built (and its test program
// linked against stand-ins) without the core.
#pragma once

#include "base/unwind.h" // Unwind, abort_command
#include "base/types.h"          // Buffer, KIND_FILE

// display/screen.cpp: term_clear_screen turns the mode-line colours off first.
void set_mode_line_layer(int on);
// text/buffer.cpp
extern Buffer* buffer_list;
extern Buffer* current_buffer;
void set_current_buffer(Buffer* b);
void buffer_set_file(Buffer* b, const char* name);
// files/file_commands.cpp: save-file, which unwinds when the save fails.
void cmd_save_file();
