// Running other programs synchronously. A program's standard input is a file, its standard
// output and standard error go together into a temporary file, and when it has ended that file
// is read back into a buffer, onto the screen as typeout, or nowhere. Every subprocess command
// (shell commands, filters, compiling, spelling) goes through UnixToBuf.
#pragma once

#include <cstddef>
#include <spawn.h>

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

// The spawn attributes of every program the editor starts: the signal dispositions and mask a
// shell would give it. The editor ignores SIGPIPE for its own sake, and an ignored signal would
// survive the exec, so that `producer | head` would fill the output with write errors.
struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes();
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes();
};

// While it lives, the interrupt key stops the program the editor waits for and not the editor
// (term_child_interruptible). Made while the standard descriptors still reach the terminal;
// errno, which may report a spawn, is kept.
struct InterruptibleWait {
    InterruptibleWait();
    InterruptibleWait(const InterruptibleWait&) = delete;
    InterruptibleWait& operator=(const InterruptibleWait&) = delete;
    ~InterruptibleWait();
};

// A descriptor closed when its owner goes.
struct UniqueFd {
    int fd = -1;
    explicit UniqueFd(int f) : fd(f) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();
    void reset();
};

// A temporary file's path (empty: none), removed from its directory when the owner goes.
struct TempPath {
    char path[PATH_SIZE] = "";
    TempPath() = default;
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    ~TempPath();
};

// Creates "<tmp-file-pathname>/<name_template>" exclusively (the template ends in "XXXXXX"),
// records its path in t and gives its descriptor; "cannot create ..." names purpose.
int create_temp(TempPath& t, const char* name_template, const char* purpose);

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
