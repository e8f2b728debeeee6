// UnixToBuf. The program's standard descriptors are set up for the child alone, so no abort,
// message or redisplay of the editor ever reaches the output file. Temporary files are
// removed on every path out.
#include "process/subprocess.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/chars.h"
#include "base/format.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "engine/keys.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/typeout.h"
#include "display/window.h"
#include "editing/insert.h"
#include "system/path.h"
#include "files/stream.h"
#include "process/environment.h"
#include "process/errors.h"
#include "system/files.h"
#include "system/platform.h"
#include "system/process.h"
#include "text/buffer.h"
#include "text/line_store.h"

InterruptibleWait::InterruptibleWait() { term_child_interruptible(true); }

InterruptibleWait::~InterruptibleWait() {
    const int saved_errno = errno;
    term_child_interruptible(false);
    errno = saved_errno;
}

namespace {

struct Program {
    const char* path;
    char* argv[4];
};

// The program and its arguments. On POSIX the command goes to the shell as one argument as it
// stands; Windows joins the arguments into one line, so there it is wrapped in double quotes.
Program build_program(int options, const char* command) {
    static std::string quoted;
    if (options & RUN_SHELL) {
        if (quote_shell_command) quoted = std::string("\"") + command + "\"";
        return {shell, {const_cast<char*>(base_name(shell)), shell_flags,
                        const_cast<char*>(quote_shell_command ? quoted.c_str() : command), nullptr}};
    }
    return {command, {const_cast<char*>(base_name(command)), nullptr, nullptr, nullptr}};
}

void prepare_display(int options, const char* buffer_name, const char* path) {
    if (!buffer_name) {
        start_typeout(path);
        typeout("Starting up...");
        start_typeout(path);
        return;
    }
    const bool clobber = options & RUN_CLOBBER;
    if (clobber) {
        Buffer* b = buffer_find(buffer_name);
        if (b && b->kind != KIND_PROCESS) confirm_or_abort("Over-write buffer %s? ", buffer_name);
    }
    pop_up_buffer(buffer_name, clobber, clobber ? KIND_PROCESS : KIND_FILE);
    if (options & RUN_ERROR_WINDOW) size_error_window();
    set_message("Starting up...");
    redisplay();
}

// Steps 5 to 11 of a run: the program's descriptors, spawn, wait. Gives the status. The
// editor's own descriptors are never moved, so no abort, message or redisplay can reach the
// output file.
int run_redirected(const Program& p, const char* input_path, TempPath& output) {
    UniqueFd out(create_temp(output, "tpXXXXXX", "filter buffer"));
    TempPath null_input;
    // Both files are the editor's own, made in the temporary directory: a symbolic link that
    // took the place of one is never read through.
    UniqueFd in(input_path ? fd_open(input_path, OpenMode::read_unlinked)
                           : create_temp(null_input, "tnXXXXXX", "filter null file"));
    null_input.remove();
    if (in.fd < 0) {
        const int error = errno;
        abort_command("[filter %s failed %s %d]", input_path, std::strerror(error), error);
    }
    ProgramRun run{p.path, p.argv, subprocess_environment()};
    run.input = in.fd;
    run.output = out.fd;
    int spawn_error = 0;
    int status;
    {
        InterruptibleWait interruptible;
        status = run_program(run, &spawn_error);
    }
    if (status < 0)
        post_message("[Spawn failed, status %d: %s %d]", status, std::strerror(spawn_error),
                     spawn_error);
    return status;
}

// The next piece of output: 0 a line that ended with a newline, 1 a last line without one or
// a piece of an over-long line (the rest follows), -1 nothing left. A carriage return right
// before the newline and NUL bytes are dropped, as when a file is read.
int read_output_line(FileStream* s, char* buf) {
    int n = 0;
    int c;
    while ((c = stream_getc(s)) >= 0 && c != '\n') {
        if (c == 0) continue;
        buf[n++] = static_cast<char>(c);
        if (n == LINE_MAX) break;
    }
    if (c == '\n' && n > 0 && buf[n - 1] == '\r') --n;
    buf[n] = '\0';
    if (c == '\n') return 0;
    return n > 0 ? 1 : -1;
}

void read_output(int options, const char* buffer_name, const char* path) {
    UniqueFd fd(fd_open(path, OpenMode::read_unlinked));
    if (fd.fd < 0) abort_command("[cannot reopen pipe %s: %s]", path, std::strerror(errno));
    FileStream* s = stream_from_fd(path, STREAM_READ, fd.fd, nullptr, FILE_BUFFER_SIZE);
    fd.release(); // the stream owns it now
    ScopeExit closer([s] { stream_close_quietly(s); }); // an insertion aborted half way through
    static char line[LINEBUF_SIZE];
    const bool display = options & RUN_DISPLAY;
    const int width = wrap_process_lines ? CO - 1 : LINE_MAX;
    int kind;
    while ((kind = read_output_line(s, line)) >= 0) {
        if (buffer_name) {
            insert_string_wrapped(line, true, width);
            if (kind == 0) split_lines(1);
            if (display && s->count == 0) {
                set_message("Chugging along...");
                redisplay();
            }
        } else if (display) {
            typeout("%s", line);
        }
    }
    if (display) redisplay();
    closer.release();
    stream_close(s);
}

} // namespace

int UnixToBuf(int options, const char* buffer_name, const char* input_path, const char* command) {
    // process_output_depth stays raised for one run, whichever way the run ends (the command
    // loop's abort path zeroes it too, but filter-region catches its aborts itself).
    ++process_output_depth;
    ScopeExit depth([] {
        if (process_output_depth > 0) --process_output_depth;
    });
    debug_log("UnixToBuf flags 0x%x \"%s\"\n", options, command);
    const Program program = build_program(options, command);
    if (!file_exists(program.path))
        abort_command("[Couldn't access %s: %s]", program.path, std::strerror(errno));
    if (options & RUN_DISPLAY) prepare_display(options, buffer_name, program.path);
    TempPath output;
    const int status = run_redirected(program, input_path, output);
    read_output(options, buffer_name, output.path);
    cwd_refresh();
    screen_size_changed = true;
    return status;
}

void report_exit_status(const char* command, int status) {
    if (status < 0)
        post_message("[%s: not executed %d]", command, status);
    else if (status > 0)
        post_message("[%s: exited with %d]", command, status);
    else
        post_message("[%s: completed successfully]", command);
}

void output_buffer_name(const char* command, char* name, std::size_t size) {
    while (*command == ' ' || *command == '\t') ++command;
    std::size_t n = std::strcspn(command, " \t");
    if (n > OUTPUT_NAME_SIZE - 3) n = OUTPUT_NAME_SIZE - 3;
    char word[OUTPUT_NAME_SIZE];
    copy_n(word, command, n);
    if (n == 0) {
        format_message(name, size, "[");
        return;
    }
    format_message(name, size, "[%s]", base_name(word));
}
