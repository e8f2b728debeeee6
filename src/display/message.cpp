// The message line's state and drawing, and the bell request. Invariant: message_changed is set
// from the moment the text changes until a complete write has put it on the last screen row.
#include "display/message.h"

#include <cstring>

#include "command/format.h"
#include "command/loop.h"
#include "console/terminal.h"
#include "display/redisplay.h"
#include "display/screen.h"

char message_text[MESSAGE_SIZE];
bool message_changed;
bool keep_message;
bool cursor_in_message_line;
int message_cursor;
bool bell_pending;

void set_message(const char* text) {
    if (start_up_file_depth > 0) return;
    message_changed = true;
    keep_message = false;
    if (text == message_text) return;
    std::size_t n = std::strlen(text);
    if (n > MESSAGE_SIZE - 1) n = MESSAGE_SIZE - 1;
    std::memmove(message_text, text, n);
    message_text[n] = '\0';
}

void ring_bell() { bell_pending = true; }

void draw_message(bool abortable) {
    if (!screen_rows || screen_size_changed || (process_output_depth == 0 && input_pending())) return;
    forget_cursor();
    set_write_position(message_row, 0);
    debug_log("DrawMesg aw=%d \"%s\"\n", message_cursor, message_text);
    char row[ROW_BUFFER_SIZE];
    expand_line(message_text, 0, row, CO, false);
    if (write_string(row, nullptr, abortable)) {
        clear_to_eol();
        message_changed = false;
    }
    term_flush();
}
