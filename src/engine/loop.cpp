// The command loop: one key sequence after another, each run by the dispatcher. Every loop is
// an unwinding target: a failure anywhere under it arrives here as an Unwind, and the loop
// puts the editor back in a consistent state before it reads the next key. A nested loop
// (recursive-edit) catches its own arrivals, so the enclosing loop's target is kept by the
// C++ call stack itself.
//
// The road of one typed character. The terminal layer reads the bytes and decodes them into
// key codes (term_read_keys, decode_key in console/); read_terminal_keys hands the core the
// keys and acts on any event that came instead (engine/terminal_events.cpp); read_raw_key
// keeps them as typeahead, and read_key takes a key from a start-up line, a pushed-back key,
// a running macro or that typeahead (engine/keys.cpp). command_loop gives it to dispatch_key,
// which follows the keymaps with lookup_key to a command (engine/dispatch.cpp, keymap.cpp);
// ExecCmd refuses a buffer-changing command in a read-only buffer and calls the handler
// (engine/invoke.cpp). cmd_self_insert types the key: insert_chars puts it into linebuf,
// marks the buffer modified and moves the marks (editing/insert.cpp, text/line.cpp,
// text/mark.cpp). When point leaves the line, linebuf_flush writes it back as a new text
// with line_store, into the block cache and, when a block is pushed out, the store file
// (text/line.cpp, text/line_store.cpp, fd_write in system/). The next read_raw_key finds no
// typeahead and runs redisplay, which compares the desired rows with the screen image and
// sends only the changed cells through write_string and term_put_char; term_flush writes
// them to the terminal in one go (display/redisplay.cpp, display/screen.cpp, console/).
#include "engine/loop.h"

#include "base/argument.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/invoke.h"
#include "engine/keymap.h"
#include "engine/keys.h"
#include "display/consistency.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "engine/macro.h"
#include "engine/ask.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"


void (*switch_pass_hook)() = nullptr;
void (*abort_cleanup_hook)() = nullptr;
void (*exit_save_hook)() = nullptr;

namespace {

// What an abort leaves behind, whoever raised it.
void recover_from_abort() {
    abort_cleanup_hook();
    keep_message = true;
    stop_all_macros();
    window_show_buffer(current_window, current_buffer);
    cursor_in_message_line = false;
    display_frozen = false;
    process_output_depth = 0;
    redisplay();
}

// The exit questions; true when the loop is to return.
bool exit_confirmed() {
    if (recursive_edit_depth > 0) return true;
    if (macros_changed) {
        ring_bell();
        if (!ask_yes_no("Some MACROS haven't been saved; leave anyway? ")) return false;
    }
    if (!any_modified(false)) return true;
    ring_bell();
    if (save_on_exit) {
        exit_save_hook();
        return true;
    }
    return ask_yes_no("Some buffers haven't been saved; leave anyway? ");
}

// Handles one arrival by unwinding; true when the loop is to return. The handling may itself
// unwind (a ^G in an exit question, a failing redisplay): that is one more arrival.
bool arrive(UnwindLevel level) {
    for (;;) {
        try {
            switch (level) {
            case UnwindLevel::reload:
                linebuf_reload();
                recover_from_abort();
                return false;
            case UnwindLevel::abort:
                recover_from_abort();
                return false;
            case UnwindLevel::exit:
                return exit_confirmed();
            }
            return false;
        } catch (const Unwind& u) {
            show_unwind(u);
            level = u.level;
        }
    }
}

} // namespace

void command_loop(bool process_arguments) {
    bool first_arrival = true;
    for (;;) {
        UnwindLevel level = UnwindLevel::abort;
        try {
            if (first_arrival) {
                first_arrival = false;
                if (process_arguments) switch_pass_hook();
            }
            this_cmd = last_cmd = CMD_OTHER;
            for (;;) {
                begin_command();
                int key = read_command_key();
                if (key != KEY_EVENT_DONE) dispatch_key(key);
                if (consistency_checks) check_consistency();
            }
        } catch (const Unwind& u) {
            show_unwind(u);
            level = u.level;
        }
        if (arrive(level)) return;
        if (consistency_checks) check_consistency();
    }
}

void begin_command() {
    if (this_cmd == CMD_ARGUMENT) return;
    reset_argument();
    last_cmd = this_cmd;
    echo_shown = false;
    echo_names_command = false;
    key_record_count = 0;
}

void cmd_exit_tarn() {
    request_exit();
}

void cmd_recursive_edit() {
    Buffer* buffer = current_buffer;
    Position point = point_position();
    Mark* mark = mark_new(point.line, point.chr);
    recursive_edit_depth++;
    mode_lines_changed = true;
    command_loop(false);
    recursive_edit_depth--;
    mode_lines_changed = true;
    if (!buffer_is_valid(buffer)) abort_command("Buffer gone!");
    window_show_buffer(current_window, buffer);
    set_current_buffer(buffer);
    if (arg_kind == ARG_NONE) to_mark(mark);
    mark_delete(mark);
}
