// Compiling and finding the error messages in the output. parse_errors walks the error
// buffer once with error-format-string; several messages about one line of one file give one
// entry, and the target line of a message about the file of the previous entry is found by
// counting from the previous target, so a long list costs one pass over each file.
#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/settings.h"
#include "base/handlers.h"
#include "display/message.h"
#include "display/window.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "process/errors.h"
#include "process/subprocess.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

char compile_command[COMMAND_MEMORY_SIZE] = "make";

bool starts_with_digit(const char* s) { return s[0] >= '0' && s[0] <= '9'; }

// The previous entry's file, line number and target line.
struct LastTarget {
    Buffer* file = nullptr;
    int number = 0;
    Line* line = nullptr;
};

// Appends the entry for a message on line `message` naming (name, number), unless it repeats
// the previous entry's line.
void add_error(Line* message, const char* name, const char* number, LastTarget& last) {
    // A message that names no file cannot be shown; it would only end the parse.
    if (!name[0]) return;
    Buffer* file = buffer_visit_new(nullptr, name, true, true);
    int n = 0;
    parse_number(number, 10, false, &n);
    if (file == last.file && n == last.number) return;
    Line* target = file == last.file ? lines_forward(last.line, n - last.number)
                                     : lines_forward(file->first, n - 1);
    error_list_append(file, message, target, 0);
    last = LastTarget{file, n, target};
}

} // namespace

void error_location(char* name, char* number) {
    group_text(1, name, GROUP_TEXT_SIZE);
    group_text(2, number, GROUP_TEXT_SIZE);
    if (!starts_with_digit(number) && starts_with_digit(name)) {
        char swap[GROUP_TEXT_SIZE];
        std::memcpy(swap, name, sizeof swap);
        std::memcpy(name, number, GROUP_TEXT_SIZE);
        std::memcpy(number, swap, sizeof swap);
    }
}

void parse_errors() {
    error_list_clear();
    to_first_line();
    error_buffer = current_buffer;
    static CompiledPattern pattern;
    compile_pattern(error_format_string, MODE_REGEX, pattern);
    LastTarget last;
    for (;;) {
        const Position before = point_position();
        const Position* p = search_buffer(1, pattern);
        if (!p) break;
        const Position found = *p;
        char name[GROUP_TEXT_SIZE];
        char number[GROUP_TEXT_SIZE];
        error_location(name, number);
        move_to(found);
        if (!step_over_empty_match(found, before)) break;
        add_error(found.line, name, number, last);
    }
    if (error_list) show_current_error();
}

void cmd_parse_errors() { parse_errors(); }

void cmd_compile_it() {
    Window* started = current_window;
    if (write_files_on_make) save_all(false);
    const bool has_argument = arg_kind != ARG_NONE;
    if (has_argument || !(contains("make", compile_command) || contains("cc", compile_command))) {
        if (!has_argument) ring_bell();
        // The remembered command arrives as if typed, ready to be edited.
        if (!pending_input_string) pending_input_string = compile_command;
        const char* answer = ask_string(compile_command, "Compilation command: ");
        copystr_checked(compile_command, answer, sizeof compile_command);
    }
    char name[OUTPUT_NAME_SIZE];
    output_buffer_name(compile_command, name, sizeof name);
    const int status = UnixToBuf(RUN_DISPLAY | RUN_CLOBBER | RUN_ERROR_WINDOW | RUN_SHELL, name,
                                 nullptr, compile_command);
    report_exit_status(compile_command, status);
    parse_errors();
    if (!error_list) select_window(started);
}
