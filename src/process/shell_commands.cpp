// The shell commands and the filter: each asks for a command line, remembers it as the
// default of the next question, and runs it through UnixToBuf. The remembered window is made
// current again afterwards, so the output stays visible while the cursor returns.

#include "base/argument.h"
#include "base/chars.h"
#include "base/loop_state.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "display/message.h"
#include "display/typeout.h"
#include "display/window.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "process/subprocess.h"
#include "system/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"

namespace {

char last_shell_command[COMMAND_MEMORY_SIZE];
char last_filter_command[COMMAND_MEMORY_SIZE];

// Asks with the memory as default (none while it is empty) and remembers the answer, which
// is then read from the memory itself: later prompts reuse the reply area.
const char* ask_remembered(char* memory, const char* prompt) {
    const char* answer = ask_string(memory[0] ? memory : nullptr, prompt);
    copystr_checked(memory, answer, COMMAND_MEMORY_SIZE);
    return memory;
}

void run_into_buffer(const char* buffer_name, const char* command) {
    Window* remembered = current_window;
    const int options = RUN_DISPLAY | RUN_SHELL | (arg_kind == ARG_NONE ? RUN_CLOBBER : 0);
    const int status = UnixToBuf(options, buffer_name, nullptr, command);
    report_exit_status(command, status);
    select_window(remembered);
}

// Writes the region into the file at path, open on fd (which it takes), and kills it; then the
// command's output replaces it. The file is written on the descriptor that made it, never
// opened again by its name.
int filter_through(const char* path, UniqueFd& fd, const char* command) {
    const Mark* mark = current_mark();
    FileStream* s = open_file_on(path, fd.release(), STREAM_WRITE);
    ScopeExit close_on_abort([s] { stream_close_quietly(s); });
    write_range(s, Position{mark->line, mark->chr}, point_position(), true);
    cmd_kill_region();
    close_on_abort.release();
    stream_close(s);
    char buffer_name[BUFFER_NAME_SIZE];
    copy_n(buffer_name, current_buffer->name, sizeof buffer_name - 1);
    return UnixToBuf(RUN_SHELL, buffer_name, path, command);
}

} // namespace

void cmd_shell_command() {
    const char* command = ask_remembered(last_shell_command, ": %f ");
    char name[OUTPUT_NAME_SIZE];
    output_buffer_name(command, name, sizeof name);
    run_into_buffer(name, command);
}

void cmd_shell_command_to_buffer() {
    char name[PROMPT_SIZE];
    copy_n(name, ask_string(nullptr, "Buffer: "), sizeof name - 1);
    static char command[COMMAND_MEMORY_SIZE];
    const char* answer = ask_string(last_shell_command[0] ? last_shell_command : nullptr, "Command: ");
    copystr_checked(command, answer, sizeof command);
    run_into_buffer(name, command);
}

void cmd_shell_command_no_buffer() {
    const char* command = ask_remembered(last_shell_command, ": %f ");
    report_exit_status(command, UnixToBuf(RUN_SHELL, nullptr, nullptr, command));
}

void cmd_shell_command_with_typeout() {
    const char* command = ask_remembered(last_shell_command, ": %f ");
    const int status = UnixToBuf(RUN_DISPLAY | RUN_SHELL, nullptr, nullptr, command);
    if (status < 0)
        typeout("[%s: not executed %d]", command, status);
    else if (status > 0)
        typeout("[%s: exited with %d]", command, status);
    else if (arg_kind == ARG_NONE)
        typeout("[%s: completed successfully]", command);
    end_typeout();
}

void cmd_filter_region() {
    current_mark();
    const char* command = ask_remembered(last_filter_command, ": %f (through command) ");
    Window* remembered = current_window;
    const int saved_wrap = wrap_process_lines;
    bool aborted = false;
    int status = 0;
    {
        TempPath region;
        UniqueFd fd(create_temp(region, "tfXXXXXX", "filter region"));
        try {
            wrap_process_lines = 0;
            status = filter_through(region.path, fd, command);
        } catch (const Unwind& u) {
            // The failure's message goes on the message line; the killed region is the
            // current kill-ring entry, so yank-pop can still put it back.
            show_unwind(u);
            if (u.level == UnwindLevel::reload) linebuf_reload();
            aborted = true;
        }
    }
    wrap_process_lines = saved_wrap;
    select_window(remembered);
    if (!aborted) report_exit_status(command, status);
    this_cmd = CMD_REGION_REPLACED;
}
