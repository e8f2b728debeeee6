// UnixToBuf and the owned operating-system resources it needs. The standard descriptors are
// redirected in the editor itself, so the child inherits them through the spawn; the kept
// copies are restored by a guard, so no abort, message or redisplay ever reaches the output
// file. Temporary files are removed on every path out.
#include "process/subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "command/format.h"
#include "command/loop.h"
#include "command/unwind.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/typeout.h"
#include "display/window.h"
#include "editing/insert.h"
#include "extension/settings.h"
#include "files/path.h"
#include "files/stream.h"
#include "process/environment.h"
#include "process/errors.h"
#include "text/buffer.h"
#include "text/chars.h"
#include "text/line_store.h"

UniqueFd::~UniqueFd() { reset(); }

void UniqueFd::reset() {
    if (fd >= 0) close(fd);
    fd = -1;
}

TempPath::~TempPath() {
    if (path[0]) unlink(path);
}

int create_temp(TempPath& t, const char* name_template, const char* purpose) {
    char path[PATH_SIZE];
    path_join(path, sizeof path, tmp_file_pathname, name_template);
    const int fd = make_temp_file(path, purpose);
    copy_n(t.path, path, sizeof t.path - 1);
    return fd;
}

SpawnAttributes::SpawnAttributes() {
    posix_spawnattr_init(&attr);
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH})
        sigaddset(&signals, sig);
    posix_spawnattr_setsigdefault(&attr, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

SpawnAttributes::~SpawnAttributes() { posix_spawnattr_destroy(&attr); }

InterruptibleWait::InterruptibleWait() { term_child_interruptible(true); }

InterruptibleWait::~InterruptibleWait() {
    const int saved_errno = errno;
    term_child_interruptible(false);
    errno = saved_errno;
}

namespace {

// Copies of the editor's descriptors 0, 1 and 2, put back in place when the owner goes.
// The copies are close-on-exec, so the child never holds the terminal twice.
struct SavedStdio {
    int kept[3];
    SavedStdio() {
        for (int i = 0; i < 3; ++i) kept[i] = fcntl(i, F_DUPFD_CLOEXEC, 3);
    }
    SavedStdio(const SavedStdio&) = delete;
    SavedStdio& operator=(const SavedStdio&) = delete;
    ~SavedStdio() {
        // A descriptor the editor did not have is closed again, not left on the output file.
        for (int i = 0; i < 3; ++i) {
            if (kept[i] < 0) {
                close(i);
                continue;
            }
            dup2(kept[i], i);
            close(kept[i]);
        }
    }
};

// process_output_depth stays raised for one run, whichever way the run ends (the command
// loop's abort path zeroes it too, but filter-region catches its aborts itself).
struct OutputDepth {
    OutputDepth() { ++process_output_depth; }
    OutputDepth(const OutputDepth&) = delete;
    OutputDepth& operator=(const OutputDepth&) = delete;
    ~OutputDepth() {
        if (process_output_depth > 0) --process_output_depth;
    }
};

// A step that went wrong while the descriptors were redirected; reported once they are back.
struct Failure {
    const char* what = nullptr;
    int error = 0;
    void note(const char* w) {
        if (what) return;
        what = w;
        error = errno;
    }
};

struct Program {
    const char* path;
    char* argv[4];
};

// The program and its arguments. The command goes to the shell as one argument as it stands:
// quoting it as well would only matter to a system that joins arguments into one line.
Program build_program(int options, const char* command) {
    if (options & RUN_SHELL)
        return {shell, {const_cast<char*>(base_name(shell)), shell_flags,
                        const_cast<char*>(command), nullptr}};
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

// Spawns the program on the redirected descriptors and waits; the exit code, or -1 with errno
// set when it could not be started. A program ended by a signal counts as 128 + the signal.
int spawn_and_wait(const Program& p) {
    SpawnAttributes attributes;
    pid_t child;
    const int error = posix_spawn(&child, p.path, nullptr, &attributes.attr, p.argv,
                                  const_cast<char* const*>(subprocess_environment()));
    if (error != 0) {
        errno = error;
        return -1;
    }
    int status = 0;
    // A termination ends the wait; the caller takes the crash path once the editor's own
    // descriptors are back, so the crash report reaches the terminal.
    for (;;) {
        if (term_termination_pending()) return -1;
        if (waitpid(child, &status, 0) >= 0) break;
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Steps 5 to 11 of a run: redirect, spawn, wait, restore. Gives the status.
int run_redirected(const Program& p, const char* input_path, TempPath& output) {
    Failure failure;
    int status = -1;
    int spawn_error = 0;
    {
        InterruptibleWait interruptible; // before the redirection: the terminal is reached by 0
        SavedStdio saved;
        UniqueFd out(create_temp(output, "tpXXXXXX", "filter buffer"));
        TempPath null_input;
        UniqueFd in(input_path ? open(input_path, O_RDONLY | O_CLOEXEC)
                               : create_temp(null_input, "tnXXXXXX", "filter null file"));
        if (null_input.path[0]) {
            unlink(null_input.path);
            null_input.path[0] = '\0';
        }
        if (in.fd < 0) failure.note(input_path);
        if (!failure.what && (dup2(out.fd, 1) < 0 || dup2(out.fd, 2) < 0)) failure.note("dup2 temp");
        out.reset();
        if (!failure.what && dup2(in.fd, 0) < 0) failure.note("dup2 input");
        in.reset();
        if (!failure.what) {
            status = spawn_and_wait(p);
            spawn_error = errno;
        }
    }
    term_act_on_termination();
    if (failure.what)
        abort_command("[filter %s failed %s %d]", failure.what, std::strerror(failure.error),
                      failure.error);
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

// Closes the output stream when an insertion aborts half way through.
struct StreamCloser {
    FileStream* stream;
    explicit StreamCloser(FileStream* s) : stream(s) {}
    StreamCloser(const StreamCloser&) = delete;
    StreamCloser& operator=(const StreamCloser&) = delete;
    ~StreamCloser() {
        if (stream && stream->flags) stream_close(stream);
    }
};

void read_output(int options, const char* buffer_name, const char* path) {
    UniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) abort_command("[cannot reopen pipe %s: %s]", path, std::strerror(errno));
    FileStream* s = stream_from_fd(path, STREAM_READ, fd.fd, nullptr, FILE_BUFFER_SIZE);
    fd.fd = -1; // the stream owns it now
    StreamCloser closer{s};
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
}

} // namespace

int UnixToBuf(int options, const char* buffer_name, const char* input_path, const char* command) {
    OutputDepth depth;
    debug_log("UnixToBuf flags 0x%x \"%s\"\n", options, command);
    const Program program = build_program(options, command);
    if (access(program.path, F_OK) != 0)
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
