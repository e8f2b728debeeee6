// Running other programs synchronously. A program's standard input is a file, its standard
// output and standard error go together into a temporary file, and when it has ended that file
// is read back into a buffer, onto the screen as typeout, or nowhere. Every subprocess command
// (shell commands, filters, compiling, spelling) goes through UnixToBuf.
#pragma once

#include <cstddef>

#include "base/types.h"

enum RunOption {
    RUN_DISPLAY = 1,      // pop up the output buffer, or show the output as typeout
    RUN_CLOBBER = 2,      // empty the output buffer first
    RUN_ERROR_WINDOW = 4, // size the output window by error-window-size
    RUN_SHELL = 8,        // run the command line through `shell`; else it is a program's path
};

// The memories of the last shell and filter commands (and others) hold this many bytes.
constexpr int COMMAND_MEMORY_SIZE = 32768;
// "[" + the last path component of the command's first word + "]": at most 254 + 2 characters.
constexpr int OUTPUT_NAME_SIZE = 257;

// While it lives, the interrupt key stops the program the editor waits for and not the editor
// (term_child_interruptible). Made while the standard descriptors still reach the terminal;
// errno, which may report a spawn, is kept.
struct InterruptibleWait {
    InterruptibleWait();
    InterruptibleWait(const InterruptibleWait&) = delete;
    InterruptibleWait& operator=(const InterruptibleWait&) = delete;
    ~InterruptibleWait();
};

// Runs command, waits for it and disposes of its output: into the buffer named buffer_name at
// point (none: typeout with RUN_DISPLAY, else dropped). input_path (none: an empty file) is
// the program's standard input. Gives the exit code, or a negative value when the program
// could not be started. The editor's descriptors 0, 1 and 2 are always back in place before
// any message or abort.
int UnixToBuf(int options, const char* buffer_name, const char* input_path, const char* command);

// The exit-status report in the message line.
void report_exit_status(const char* command, int status);

// The output buffer's name for a command: make -k all gives "[make]".
void output_buffer_name(const char* command, char* name, std::size_t size);
