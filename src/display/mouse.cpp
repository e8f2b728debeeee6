// The mouse in the windows. A report names a screen cell; the window rows are found from the
// window list and each text row's horizontal offset from what the terminal shows
// (physical_screen), so point goes to the character the user sees under the pointer, tabs and
// control characters counted by their display columns.
#include "display/mouse.h"

#include <algorithm>

#include "base/settings.h"
#include "display/colouring.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"
#include "text/mark.h"

namespace {

// Where a cell lies: in a window's text (line and character), on its mode line, or nowhere.
struct MouseSpot {
    Window* window = nullptr;
    bool mode_line = false;
    Line* line = nullptr;
    int chr = 0;
};

// The press that a drag started from, while the button is held.
struct DragStart {
    Window* window = nullptr;
    Line* line = nullptr;
    int chr = 0;
    bool marked = false;
} drag;

// The text column under screen column col of a row that shows its line from offset on: a
// shifted row gives its first cell to the shift mark, a numbered window 8 cells to the number.
ColumnCount text_column(const Window* w, int row, int col) {
    col = std::min(col, CO); // a report may name a cell far right of the screen
    const int offset = physical_screen && physical_screen[row].offset >= 0 ? physical_screen[row].offset
                                                                            : static_cast<int>(w->offset);
    int prefix = (w->flags & WIN_NUMBER_LINES) ? 8 : 0;
    int column = col - prefix - (offset != 0 ? 1 : 0);
    return ColumnCount(offset + (column > 0 ? column : 0));
}

MouseSpot spot_at(int row, int col) {
    MouseSpot spot;
    if (!first_window || row < 0 || row >= message_row) return spot;
    Window* w = first_window;
    int top = 0;
    while (row >= top + w->height) {
        top += w->height;
        w = w->next;
        if (w == first_window) return spot;
    }
    spot.window = w;
    if (row == top + w->height - 1) {
        spot.mode_line = true;
        return spot;
    }
    if (!w->buffer || !w->top) return spot;
    const WindowRow shown = window_row(w, row - top);
    spot.line = shown.line;
    if (const int width = wrap_width(w); width > 0) {
        const int prefix = (w->flags & WIN_NUMBER_LINES) ? 8 : 0;
        spot.chr = place_at_row_column(shown.line, width, shown.part, std::max(std::min(col, CO) - prefix, 0)).byte;
    } else {
        spot.chr = static_cast<int>(char_at_column(shown.line, text_column(w, row, col)));
    }
    return spot;
}

void move_point_to(const MouseSpot& spot) {
    if (spot.window != current_window) select_window(spot.window);
    move_to(spot.line, spot.chr);
}

// The window's top moves n lines (rows, while long lines wrap) down its buffer (up for negative
// n); its point follows to the new top when the scroll takes it out of sight, as scroll-up does.
void scroll_window_under(Window* w, int n) {
    if (!w->buffer || !w->top) return;
    if (wrap_width(w) > 0) scroll_window_rows(w, n);
    else set_window_top(w, lines_forward(w->top, n));
    bool current = w == current_window;
    Line* point = current ? current_buffer->point_line : w->point_line;
    const int chr = current ? current_buffer->point_char : w->point_char;
    if (window_shows(w, point, chr)) return;
    if (current) {
        move_to(w->top, window_top_char(w));
    } else {
        w->point_line = w->top;
        w->point_char = window_top_char(w);
    }
}

void press(const MouseSpot& spot) {
    drag = {};
    if (spot.mode_line) {
        select_window(spot.window);
    } else if (spot.line) {
        move_point_to(spot);
        drag = {spot.window, spot.line, spot.chr, false};
    }
}

void drag_to(const MouseSpot& spot) {
    if (!drag.window || spot.window != drag.window || !spot.line) return;
    if (!in_window_list(drag.window) || (!drag.marked && !line_in_buffer(drag.window->buffer, drag.line))) {
        drag = {}; // what the press found is gone
        return;
    }
    if (!drag.marked) {
        push_mark(drag.line, drag.chr);
        drag.marked = true;
    }
    move_point_to(spot);
    show_region(drag.window->buffer, {drag.line, drag.chr}, {spot.line, spot.chr});
}

} // namespace

void handle_mouse_report(const MouseReport& report) {
    if (!mouse_on) return;
    MouseSpot spot = spot_at(report.row, report.col);
    switch (report.button) {
    case MouseButton::wheel_up:
    case MouseButton::wheel_down:
        if (spot.window)
            scroll_window_under(spot.window, report.button == MouseButton::wheel_up ? -MOUSE_WHEEL_LINES
                                                                                      : MOUSE_WHEEL_LINES);
        return;
    case MouseButton::left:
        if (report.action == MouseAction::press) press(spot);
        else if (report.action == MouseAction::drag) drag_to(spot);
        else {
            drag = {};
            clear_shown_matches();
        }
        return;
    default:
        return;
    }
}
