// The switch pass: the file names and switches of the command line, taken left to right once
// the editor is up. Files fill the windows asked for with -w; later files only get a buffer,
// read when it is first selected. Any abort ends the pass and the editor starts with its message;
// otherwise the last word is the notice of buffers left to recover, which no read replaces.
#include <climits>
#include <cstring>

#include "base/settings.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "command/start_up.h"
#include "display/message.h"
#include "display/window.h"
#include "files/recovery_owner.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "search/search.h"
#include "files/tags.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

struct SwitchState {
    int windows_to_fill = 1;
    int pending_line = 0; // 0 none, -1 the last line, N line N
    const char* pending_pattern = nullptr;
    int next = 1; // index of the next argument
};

// The decimal digits at the start of text; a number too big for an int stays at the largest,
// which means the same here (past the last line, too many windows).
int leading_number(const char* text) {
    long long n = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        if ((n = n * 10 + (*text - '0')) > INT_MAX) return INT_MAX;
    return static_cast<int>(n);
}

const char* take_argument(SwitchState& s) {
    return s.next < saved_argc ? saved_argv[s.next++] : nullptr;
}

void run_command(CommandHandler handler) {
    ExecCmd(command_for_handler(handler));
}

void go_to_line(int n) {
    Line* line = current_buffer->first;
    if (n < 0) line = current_buffer->last;
    for (int i = 1; i < n && line_next(line); i++)
        line = line_next(line);
    move_to(line, 0);
}

void go_to_pattern(const char* pattern) {
    int mode = match_regular_expressions ? MODE_REGEX : MODE_LITERAL;
    Position* found = search_pattern(pattern, 1, mode);
    if (!found) found = search_pattern(pattern, -1, mode);
    if (!found) abort_command("Couldn't match pattern in file.");
    move_to(*found);
}

void file_argument(SwitchState& s, const char* name) {
    add_to_reply_history(name, s.windows_to_fill > 0);
    if (s.windows_to_fill <= 0 && !s.pending_line && !s.pending_pattern) {
        previous_buffer = buffer_visit_new(nullptr, name, false, false);
        return;
    }
    Buffer* remembered = current_buffer;
    Buffer* file_buffer = buffer_visit_new(current_window, name, true, true);
    previous_buffer = remembered;
    set_current_buffer(file_buffer);
    if (s.pending_line) go_to_line(s.pending_line);
    if (s.pending_pattern) go_to_pattern(s.pending_pattern);
    if (s.windows_to_fill > 0) {
        if (--s.windows_to_fill > 0) select_window(current_window->next);
    } else {
        previous_buffer = file_buffer;
        set_current_buffer(remembered);
        window_show_buffer(current_window, remembered);
    }
}

void plus_argument(SwitchState& s, const char* arg) {
    if (arg[1] >= '0' && arg[1] <= '9') {
        s.pending_line = leading_number(arg + 1);
    } else if (arg[1] == '\0') {
        s.pending_line = -1;
    } else if (arg[1] == '/') {
        s.pending_pattern = arg[2] ? arg + 2 : take_argument(s);
    } else {
        abort_command_reload("Invalid switch %s", arg);
    }
}

void visit_error_list(SwitchState& s) {
    const char* name = take_argument(s);
    if (!name) return;
    set_current_buffer(buffer_visit_new(current_window, name, true, true));
    run_command(cmd_parse_errors);
    s.windows_to_fill = 0;
}

void split_for_windows(SwitchState& s, const char* arg) {
    long long wanted = s.windows_to_fill + (arg[2] ? leading_number(arg + 2) - 1LL : 1LL);
    s.windows_to_fill = static_cast<int>(wanted > INT_MAX ? INT_MAX : wanted);
    split_window(current_window, s.windows_to_fill - 1);
}

void dash_argument(SwitchState& s, const char* arg) {
    switch (arg[1]) {
    case 'j':
    case 'J':
    case '-':
        break;
    case 'D':
    case 'd':
    case 'l':
    case 's':
        take_argument(s);
        break;
    case 'T':
        run_command(cmd_teach_tarn);
        break;
    case 'p':
        visit_error_list(s);
        break;
    case 't':
        if (const char* tag = arg[2] ? arg + 2 : take_argument(s)) find_tag(tag, tag_file);
        break;
    case 'w':
        split_for_windows(s, arg);
        break;
    default:
        abort_command_reload("Invalid switch %s", arg);
    }
}

} // namespace

void switch_pass() {
    SwitchState s;
    while (const char* arg = take_argument(s)) {
        if (arg[0] == '+') {
            plus_argument(s, arg);
        } else if (arg[0] == '-') {
            dash_argument(s, arg);
        } else {
            file_argument(s, arg);
            s.pending_line = 0;
            s.pending_pattern = nullptr;
        }
    }
    tell_of_unrecovered();
    const bool told =
        mention_save_leftovers(unrecovered_buffers_found()) || unrecovered_buffers_found();
    // Where this editor's own files go matters as much as what a stopped one left: with both
    // to say, the note follows once the notice has been seen.
    if (!temporary_directory_note[0]) return;
    if (told)
        set_next_message(temporary_directory_note);
    else
        post_message("%s", temporary_directory_note);
}
