// The message line's state and drawing, and the bell request. Invariant: message_changed is set
// from the moment the text changes until a complete write has put it on the last screen row.
#include "display/message.h"

#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "console/terminal.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "text/mark.h"

// The setters change message_text and raise message_changed; draw_message puts the text on the
// last row and lowers the flag once the write completes. clear_seen_message retires a text already
// drawn and promotes the one waiting in next_message. post_message_now_v draws at once instead of
// waiting.
char message_text[MESSAGE_SIZE];
bool message_changed;
bool keep_message;
bool cursor_in_message_line;
ByteCount message_cursor;
bool bell_pending;
static char next_message[MESSAGE_SIZE];

void set_message(const char* text) {
    if (start_up_file_depth > 0) return;
    message_changed = true;
    keep_message = false;
    // Passing message_text itself copies nothing and only marks the row for drawing.
    if (text == message_text) return;
    std::size_t n = std::strlen(text);
    if (n > MESSAGE_SIZE - 1) n = MESSAGE_SIZE - 1;
    std::memmove(message_text, text, n);
    message_text[n] = '\0';
}

void set_next_message(const char* text) { truncstrsub(next_message, text, MESSAGE_SIZE); }

void clear_seen_message() {
    if (message_changed || cursor_in_message_line || keep_message) return;
    if (next_message[0]) {
        // This raises message_changed again, so the promoted text stays until it has been drawn in
        // its turn.
        set_message(next_message);
        next_message[0] = '\0';
    } else if (message_text[0]) {
        set_message("");
    }
}

void ring_bell() { bell_pending = true; }

void draw_message(bool abortable) {
    // Returning here leaves message_changed as it was, so a pending text still counts as undrawn.
    if (!screen_rows || screen_size_changed || (typeahead_waiting())) return;
    forget_cursor();
    set_write_position(message_row, 0);
    debug_log("DrawMesg aw=%d \"%s\"\n", static_cast<int>(message_cursor), message_text);
    char row[ROW_BUFFER_SIZE];
    // A text too wide is cut with "!" in the last column: with CO at 80, 80 ASCII letters show as
    // 79 and the mark.
    expand_line(message_text, 0, row, CO, false);
    if (write_string(row, nullptr, abortable)) {
        clear_to_eol();
        message_changed = false;
    }
    term_flush();
}

void show_unwind(const Unwind& u) {
    if (u.has_message) {
        // Copied directly, not through set_message, so it is stored even while a start-up file is
        // read.
        std::memcpy(message_text, u.message, MESSAGE_SIZE);
        message_changed = true;
    }
    if (u.bell) ring_bell();
}

void post_message_v(const char* format, FormatArgs args) {
    if (start_up_file_depth > 0) return;
    char text[MESSAGE_SIZE];
    format_message_v(text, sizeof text, format, args);
    set_message(text);
}

void post_message_now_v(const char* format, FormatArgs args) {
    char text[MESSAGE_SIZE];
    format_message_v(text, sizeof text, format, args);
    std::memcpy(message_text, text, sizeof text);
    draw_message(false);
    keep_message = false;
    // Raised after draw_message, which may have lowered it, so clear_seen_message keeps the text
    // until another draw completes.
    message_changed = true;
}

void append_message_v(const char* format, FormatArgs args) {
    if (start_up_file_depth > 0) return;
    char text[MESSAGE_SIZE];
    const std::size_t n = strnlen(message_text, MESSAGE_SIZE - 1);
    std::memcpy(text, message_text, n);
    // n stops at MESSAGE_SIZE - 1, so a full message still leaves one byte for the terminator.
    format_message_v(text + n, sizeof text - n, format, args);
    set_message(text);
}

void console_print_v(const char* format, FormatArgs args) {
    char text[100];
    format_message_v(text, sizeof text, format, args);
    for (const char* p = text; *p; ++p)
        term_put_char(static_cast<unsigned char>(*p));
}
