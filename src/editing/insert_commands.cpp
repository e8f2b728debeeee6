// The commands that type text: self-insert and the line-break, tab, quoting and closing-
// bracket commands. They read last_key and arg_count, and work in whatever buffer is current
// (the minibuffer's too).
#include "command/argument.h"
#include "command/commands.h"
#include "command/loop.h"
#include "console/terminal.h"
#include "display/message.h"
#include "editing/insert.h"
#include "extension/macro.h"
#include "text/buffer.h"
#include "text/chars.h"
#include "text/line.h"

// Types c count times, over-writing when that mode is on (a newline always breaks the line).
static void type_char(int c) {
    abbrev_trigger();
    if (c != '\n' && (current_buffer->minor_modes & MINOR_OVERWRITE) != 0)
        overwrite_chars(c, arg_count);
    else
        insert_char_or_newline(c, arg_count);
    // Auto-fill takes over here once paragraph filling exists: with MINOR_FILL on and point
    // at or past right-margin, the point line is filled.
}

void cmd_self_insert() { type_char(last_key); }

void cmd_newline() { newline_with_indent((current_buffer->minor_modes & MINOR_INDENT) != 0); }

void cmd_newline_and_indent() { newline_with_indent(true); }

void cmd_newline_and_backup() { open_lines(arg_count); }

// C and Lisp modes re-indent the line once their indentation exists; until then every mode
// types a tab.
void cmd_handle_tab() { type_char('\t'); }

// The key code 0 cannot live in a line, so it is inserted as its visible form.
static void insert_quoted(int key) {
    if (key == 0) {
        for (int i = 0; i < arg_count; ++i) insert_string("^@");
    } else {
        insert_char_or_newline(key, arg_count);
    }
}

void cmd_quoted_insert() {
    int key = prompt_key();
    insert_quoted(key);
    // 255 begins a PC key: its second code follows and is inserted the same way.
    if (key == 255) insert_quoted(read_key_echoing());
}

void cmd_paren_flash() {
    type_char(last_key);
    if ((char_class_of(last_key) & C_CLOSE) == 0) return;
    if ((current_buffer->minor_modes & MINOR_SHOWMATCH) == 0 || screen_size_changed ||
        macro_running() || input_pending())
        return;
    // Finding the matching opening bracket is the work of bracket matching, which is not
    // part of the editor yet.
    set_message("[Bracket matching is not built yet]");
}
