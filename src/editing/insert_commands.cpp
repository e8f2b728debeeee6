// The commands that type text: self-insert and the line-break, tab, quoting and closing-
// bracket commands. They read last_key and arg_count, and work in whatever buffer is current
// (the minibuffer's too).
#include "base/argument.h"
#include "base/chars.h"
#include "base/utf8.h"
#include "base/handlers.h"
#include "engine/keys.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/screen.h"
#include "editing/fill.h"
#include "editing/insert.h"
#include "editing/sexp.h"
#include "engine/macro.h"
#include "text/buffer.h"
#include "text/line.h"

// Types c (and the rest of its character) count times, over-writing when that mode is on (a
// newline always breaks the line).
static void type_char(int c) {
    char typed[UTF8_MAX + 1];
    read_typed_char(c, typed);
    abbrev_trigger(typed);
    if (c != '\n' && (current_buffer->minor_modes & MINOR_OVERWRITE) != 0)
        overwrite_chars(typed, arg_count);
    else if (c == '\n')
        split_lines(arg_count);
    else
        insert_char_bytes(typed, arg_count);
    auto_fill_after_insert(c);
}

void cmd_self_insert() { type_char(last_key); }

void cmd_newline() { newline_with_indent((current_buffer->minor_modes & MINOR_INDENT) != 0); }

void cmd_newline_and_indent() { newline_with_indent(true); }

void cmd_newline_and_backup() { open_lines(arg_count); }

void cmd_handle_tab() {
    int mode = current_buffer->major_mode;
    if (mode == MAJOR_C) {
        c_mode_tab();
        return;
    }
    if (mode == MAJOR_LISP && lisp_mode_tab()) return;
    type_char('\t');
}

// The key code 0 cannot live in a line, so it is inserted as its visible form.
static void insert_quoted(int key) {
    char typed[UTF8_MAX + 1];
    if (key == 0) {
        for (int i = 0; i < arg_count; ++i) insert_string("^@");
    } else if (key == '\n') {
        split_lines(arg_count);
    } else {
        read_typed_char(key, typed);
        insert_char_bytes(typed, arg_count);
    }
}

void cmd_quoted_insert() {
    int key = prompt_key();
    insert_quoted(key);
    // 255 begins a PC key: its second code follows and is inserted the same way.
    if (key == 255) insert_quoted(read_key_echoing());
}

void cmd_paren_flash() {
    if ((char_class_of(last_key) & C_CLOSE) == 0) {
        type_char(last_key);
        return;
    }
    FlashMatch flash = paren_flash_reindent();
    type_char(last_key);
    if ((current_buffer->minor_modes & MINOR_SHOWMATCH) == 0 || screen_size_changed ||
        macro_running() || input_pending())
        return;
    paren_flash_show(flash);
}
