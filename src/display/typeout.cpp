// Typeout over the windows, a screenful at a time, or into a buffer. Invariant: every row that a
// listing writes over is marked invalid in physical_screen at once, so that the first redisplay
// after the listing repaints exactly those rows; the message line and the bottom window's mode
// line are never written on a terminal of three rows or more.
#include "display/typeout.h"

#include <algorithm>

#include "base/settings.h"
#include "console/terminal.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "text/line.h"

bool typeout_stopped;

int (*more_key_hook)() = nullptr;
void (*unread_key_hook)(int key) = nullptr;
void (*typeout_line_hook)(const char* line) = nullptr;

namespace {

constexpr int TYPEOUT_LINE_SIZE = 513;

int typeout_row;
Window* remembered_window;

// A terminal of one row has no room below the message line: the listing reuses that row
// rather than writing past the screen.
void write_typeout_row(const char* text) {
    int row = std::min(typeout_row, message_row);
    set_write_position(row, 0);
    write_string(text, nullptr, false);
    physical_screen[row].identity = ID_INVALID;
    clear_to_eol();
    term_flush();
}

// A space goes on; any other key stops the listing and, unless it is abort-char, is read again
// as the next command key.
void pause_with(const char* prompt) {
    write_typeout_row(prompt);
    int key = more_key_hook();
    write_typeout_row("");
    if (key == ' ') return;
    typeout_stopped = true;
    if (key != abort_char) unread_key_hook(key);
}

} // namespace

void start_typeout(const char* name) {
    if (send_typeout_to_buffer) {
        remembered_window = current_window;
        pop_up_buffer(name, true, KIND_SCRATCH);
    } else {
        display_frozen = true;
    }
    typeout_stopped = false;
    typeout_row = 0;
}

void typeout_v(const char* format, FormatArgs args) {
    char line[TYPEOUT_LINE_SIZE];
    format_message_v(line, sizeof line, format, args);
    if (send_typeout_to_buffer) {
        typeout_line_hook(line);
        return;
    }
    if (typeout_row >= message_row - 2) {
        if (!typeout_stopped) pause_with("--more--");
        typeout_row = 0;
    }
    if (typeout_stopped) return;
    char row[ROW_BUFFER_SIZE];
    expand_line(line, 0, row, CO, false);
    write_typeout_row(row);
    typeout_row++;
}

void end_typeout() {
    if (send_typeout_to_buffer) {
        to_first_line();
        if (remembered_window) select_window(remembered_window);
        return;
    }
    if (!typeout_stopped) pause_with("--end--");
    display_frozen = false;
}
