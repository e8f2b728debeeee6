// The commands that move the current window over its buffer or repaint the screen. They only
// change the window's top line, point and flags; the next redisplay does the drawing.
#include <algorithm>
#include <climits>

#include "base/argument.h"
#include "base/handlers.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"

namespace {

// Moves the current window's top n lines (rows, while long lines wrap) down the buffer (up for
// negative n); point follows to the new top when it is no longer in the window.
void scroll_window(int n) {
    Window* w = current_window;
    if (wrap_width(w) > 0) scroll_window_rows(w, n);
    else set_window_top(w, lines_forward(w->top, n));
    Buffer* b = current_buffer;
    if (w->buffer == b && !window_shows(w, b->point_line, b->point_char)) move_to(w->top, window_top_char(w));
}

// One page: the top moves a window height less two lines or rows (at least one), point to the
// top.
void page_window(int direction) {
    Window* w = current_window;
    const int rows = direction * std::max(1, w->height - 2);
    if (wrap_width(w) > 0) scroll_window_rows(w, rows);
    else set_window_top(w, lines_forward(w->top, rows));
    w->point_line = w->top;
    w->point_char = window_top_char(w);
    if (w->buffer == current_buffer) move_to(w->top, w->point_char);
}

// The line k lines below the top line of the current window (above it for negative k). A row
// worked out from a count as large as an int is taken in a wider type and stops at the ends.
Line* window_line(long long k) {
    return lines_forward(current_window->top, static_cast<int>(std::clamp<long long>(k, -INT_MAX, INT_MAX)));
}

} // namespace

void cmd_clear_and_redraw() { clear_screen_image(true); }

void cmd_redraw_display() {
    Window* w = current_window;
    // While a prompt is answered the current buffer is the minibuffer, whose lines the window
    // must never take for its own: only the screen is redrawn.
    if (w->buffer != current_buffer) {
        clear_screen_image(true);
        return;
    }
    int n = arg_kind != ARG_NONE ? arg_count : (w->height - 1) / 2;
    w->point_line = current_buffer->point_line;
    w->point_char = current_buffer->point_char;
    if (wrap_width(w) > 0) {
        // n rows above point's row, which may lie far down a long line.
        Line* old_top = w->top;
        const int old_part = w->top_part;
        set_window_top_above_point(w, std::max(n, 0));
        if (w->top == old_top && w->top_part == old_part) clear_screen_image(true);
        return;
    }
    Line* top = lines_backward(w->point_line, n);
    int row = line_row_in_window(w, w->point_line);
    if (row >= 0) physical_screen[row].offset = -1;
    if (top == w->top) clear_screen_image(true);
    else set_window_top(w, top);
}

void cmd_scroll_up() { scroll_window(arg_count); }

void cmd_scroll_down() { scroll_window(-arg_count); }

void cmd_next_page() {
    if (cursor_in_message_line) return;
    if (arg_count < 0) {
        negate_argument();
        cmd_previous_page();
    } else if (arg_kind == ARG_DIGITS || arg_kind == ARG_MULTIPLIER) {
        cmd_scroll_up();
    } else if (wrap_width(current_window) > 0 ? window_shows_end(current_window)
                                               : line_row_in_window(current_window, current_window->buffer->last) >= 0) {
        bell_pending = true;
    } else {
        page_window(1);
    }
}

void cmd_previous_page() {
    if (cursor_in_message_line) return;
    if (arg_count < 0) {
        negate_argument();
        cmd_next_page();
    } else if (arg_kind == ARG_DIGITS || arg_kind == ARG_MULTIPLIER) {
        cmd_scroll_down();
    } else {
        page_window(-1);
    }
}

void cmd_beginning_of_window() {
    if (cursor_in_message_line) return;
    const long long k = std::min<long long>(current_window->height - 2, arg_count - 1LL);
    if (const int width = wrap_width(current_window); width > 0) {
        // The start of the row k rows below the top one.
        const WindowRow row = window_row(current_window, static_cast<int>(std::max(k, 0LL)));
        move_to(row.line, place_at_row_column(row.line, width, row.part, 0).byte);
        return;
    }
    move_to(window_line(k), 0);
}

void cmd_end_of_window() {
    if (cursor_in_message_line) return;
    const long long last_row = current_window->height - 2;
    const long long k = last_row - std::min(last_row, arg_count - 1LL);
    if (const int width = wrap_width(current_window); width > 0) {
        // The row k rows below the top one: its start, or without an argument its end.
        const WindowRow row = window_row(current_window, static_cast<int>(std::max(k, 0LL)));
        move_to(row.line, place_at_row_column(row.line, width, row.part, arg_kind == ARG_NONE ? INT_MAX : 0).byte);
        return;
    }
    Line* line = window_line(k);
    move_to(line, 0);
    if (arg_kind == ARG_NONE) move_to(line, line_length(line));
}

void cmd_number_lines_in_window() {
    current_window->flags ^= WIN_NUMBER_LINES;
    set_window_top(current_window, current_window->top);
}

void cmd_visible_spaces_in_window() {
    current_window->flags ^= WIN_VISIBLE_SPACES;
    clear_screen_image(true);
}
