// The window list and the operations that create, delete, resize and select windows and put
// buffers into them. Invariant: the list is circular in screen order from first_window, the
// heights add up to message_row, and every window but one left by a tiny terminal has at
// least 2 rows; the last window is never deleted.
#include "display/window.h"

#include <algorithm>
#include <cstdlib>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"
#include "base/memory.h"
#include "text/undo.h"

Window* first_window;
Window* current_window;

namespace {

Window* new_window() {
    auto* w = static_cast<Window*>(alloc_or_fail(sizeof(Window)));
    *w = Window{};
    return w;
}

void link_after(Window* after, Window* w) {
    w->prev = after;
    w->next = after->next;
    after->next->prev = w;
    after->next = w;
}


// The current window's own point is only brought up to date at switches; the buffer's is live.
void sync_current_window_point() {
    if (cursor_in_message_line || !current_buffer || !current_window) return;
    current_window->buffer = current_buffer;
    current_window->point_line = current_buffer->point_line;
    current_window->point_char = current_buffer->point_char;
}

} // namespace

bool in_window_list(const Window* w) {
    if (!first_window) return false;
    const Window* x = first_window;
    do {
        if (x == w) return true;
        x = x->next;
    } while (x != first_window);
    return false;
}

bool line_in_buffer(const Buffer* b, const Line* line) {
    for (const Line* l = b->first; l; l = l == b->last ? nullptr : line_next(l))
        if (l == line) return true;
    return false;
}

void make_first_window() {
    Window* w = new_window();
    w->prev = w->next = w;
    w->height = message_row;
    first_window = current_window = w;
}

int window_count() {
    if (!first_window) return 0;
    int n = 0;
    const Window* w = first_window;
    do {
        n++;
        w = w->next;
    } while (w != first_window);
    return n;
}

int window_top_row(const Window* w) {
    int row = 0;
    for (const Window* x = first_window; x != w; x = x->next) row += x->height;
    return row;
}

void select_window(Window* w) {
    sync_current_window_point();
    if (w == current_window) return;
    set_current_buffer(w->buffer);
    Buffer* b = current_buffer;
    if (!line_in_buffer(b, w->point_line)) {
        w->point_line = b->point_line;
        w->point_char = b->point_char;
    }
    move_to(w->point_line, w->point_char);
    w->point_char = b->point_char; // move_to keeps point within the line
    current_window = w;
}

Window* split_window(Window* w, int n) {
    if (n <= 0) n = 1;
    int h = w->height / (n + 1);
    if (h <= 1) abort_command("Resulting window would be too small.");
    if (w == current_window) sync_current_window_point();
    Window* after = w;
    for (int i = 0; i < n; i++) {
        Window* x = new_window();
        x->height = h;
        w->height -= h;
        x->buffer = w->buffer;
        x->point_line = w->point_line;
        x->point_char = w->point_char;
        x->top = w->point_line ? lines_backward(w->point_line, (h - 1) / 2) : nullptr;
        link_after(after, x);
        after = x;
    }
    mode_lines_changed = true;
    return after;
}

void delete_window(Window* w) {
    if (window_count() == 1) abort_command("You only have one window!");
    Window* receiver;
    w->prev->next = w->next;
    w->next->prev = w->prev;
    if (w == first_window) {
        receiver = w->next;
        first_window = receiver;
        receiver->height += w->height;
        // The text stays where it was on the screen: the window now starts w's height higher.
        if (receiver->top) set_window_top(receiver, lines_backward(receiver->top, w->height));
    } else {
        receiver = w->prev;
        receiver->height += w->height;
    }
    if (w == current_window) select_window(receiver);
    mode_lines_changed = true;
    std::free(w);
}

void change_window_height(Window* w, int n) {
    if (window_count() == 1) abort_command("You only have one window!");
    if (n == 0) return;
    Window* giver = w->prev;
    if ((n < 0 && w->height + n < 2) || (n > 0 && giver->height - n < 2))
        abort_command("Resulting window would be too small.");
    w->height += n;
    giver->height -= n;
    mode_lines_changed = true;
}

void set_window_top(Window* w, Line* line) {
    w->top = line;
    w->top_part = 0;
    if (scroll_bar) mode_lines_changed = true;
    if (w->flags & WIN_NUMBER_LINES) w->top_number = line_count(w->buffer->first, line) + 1;
}

void centre_window(Window* w) {
    if (wrap_width(w) > 0) set_window_top_above_point(w, (w->height - 1) / 2);
    else set_window_top(w, lines_backward(w->point_line, (w->height - 1) / 2));
}

int wrap_width(const Window* w) {
    if (!wrap_long_lines) return 0;
    // The last column is never written and the one before it holds the continuation mark.
    const int prefix = (w->flags & WIN_NUMBER_LINES) ? 8 : 0;
    return std::max(1, CO - 2 - prefix);
}

int window_line_rows(const Window* w, Line* line) {
    const int width = wrap_width(w);
    return width > 0 ? line_rows(line, width) : 1;
}

void set_window_top_above_point(Window* w, int above) {
    const int width = wrap_width(w);
    Line* l = w->point_line;
    int part = place_of_byte(l, width, w->point_char).row - above;
    while (part < 0 && l != w->buffer->first && line_prev(l)) {
        l = line_prev(l);
        part += window_line_rows(w, l);
    }
    set_window_top(w, l);
    w->top_part = std::max(part, 0);
}

WindowRow rows_from(const Buffer* b, int width, WindowRow from, int n, int* moved) {
    WindowRow at = from;
    int k = 0;
    for (; k < n; k++) {
        if (line_has_row(at.line, width, at.part + 1)) {
            at.part++;
        } else if (at.line != b->last && line_next(at.line)) {
            at = {line_next(at.line), 0};
        } else {
            break;
        }
    }
    for (; k < -n; k++) {
        if (at.part > 0) {
            at.part--;
        } else if (at.line != b->first && line_prev(at.line)) {
            at = {line_prev(at.line), line_rows(line_prev(at.line), width) - 1};
        } else {
            break;
        }
    }
    *moved = k;
    return at;
}

void scroll_window_rows(Window* w, int n) {
    int moved;
    const WindowRow top = rows_from(w->buffer, wrap_width(w), {w->top, w->top_part}, n, &moved);
    set_window_top(w, top.line);
    w->top_part = top.part;
}

int window_row_of(const Window* w, Line* line, int row) {
    Line* l = w->top;
    for (int k = wrap_width(w) > 0 ? -w->top_part : 0; l && k < w->height - 1;) {
        if (l == line) return k + row >= 0 && k + row < w->height - 1 ? k + row : -1;
        k += window_line_rows(w, l);
        l = l == w->buffer->last ? nullptr : line_next(l);
    }
    return -1;
}

bool window_shows(const Window* w, Line* line, int chr) {
    const int width = wrap_width(w);
    return window_row_of(w, line, width > 0 ? place_of_byte(line, width, chr).row : 0) >= 0;
}

int window_top_char(const Window* w) {
    int length;
    return wrap_width(w) > 0 ? first_on_row(w->top, wrap_width(w), w->top_part, &length).byte : 0;
}

bool window_shows_end(const Window* w) {
    const int width = wrap_width(w);
    int moved;
    const WindowRow last = rows_from(w->buffer, width, {w->top, w->top_part}, w->height - 2, &moved);
    return moved < w->height - 2 || (last.line == w->buffer->last && !line_has_row(last.line, width, last.part + 1));
}

WindowRow window_row(const Window* w, int k) {
    Line* l = w->top;
    int part = (wrap_width(w) > 0 ? w->top_part : 0) + k;
    for (int rows = window_line_rows(w, l); part >= rows; rows = window_line_rows(w, l)) {
        if (l == w->buffer->last) return {l, rows - 1};
        part -= rows;
        l = line_next(l);
    }
    return {l, part};
}

void window_show_buffer(Window* w, Buffer* b) {
    mode_lines_changed = true;
    w->point_line = b->point_line;
    w->point_char = b->point_char;
    bool changed = w->buffer != b;
    w->buffer = b;
    if (!changed) return;
    if (!w->top) centre_window(w);
    else reposition_window(w);
}

Window* window_for_buffer(Buffer* b) {
    if (!first_window) return nullptr;
    Window* w = first_window;
    do {
        if (w->buffer == b) return w;
        w = w->next;
    } while (w != first_window);
    return nullptr;
}

void pop_up_buffer(const char* name, bool empty, int kind) {
    Buffer* b = buffer_find(name);
    if (b) kind = -1;
    Window* chosen = b ? window_for_buffer(b) : nullptr;
    if (!chosen && !b) {
        Window* w = first_window;
        do {
            if (w->buffer && w->buffer->kind == kind) chosen = w;
            w = w->next;
        } while (!chosen && w != first_window);
    }
    if (!chosen) chosen = window_count() == 1 ? split_window(current_window, 1) : current_window->prev;
    select_window(chosen);
    b = buffer_named(name);
    if (empty) buffer_erase(b);
    window_show_buffer(current_window, b);
    if (kind != -1) b->kind = kind;
    set_current_buffer(b);
}

int line_row_in_window(Window* w, Line* line) {
    if (!in_window_list(w)) abort_command("window?");
    // The top line counts as shown from the row the window begins at.
    const int k = window_row_of(w, line, line == w->top && wrap_width(w) > 0 ? w->top_part : 0);
    return k < 0 ? -1 : window_top_row(w) + k;
}

// Windows of the current buffer that show or hold point on first..last find their place again
// at the next redisplay. Until then they hold the line beside the run that stays (the one
// before it, or after it at the buffer's start), so that no command in between (typed ahead,
// or on a screen too small to show a text row) walks from a released record.
void flag_windows_on_run(Line* first, Line* last) {
    if (!first_window) return;
    Line* const kept = line_prev(first) ? line_prev(first) : line_next(last);
    Window* w = first_window;
    do {
        if (w->buffer == current_buffer) {
            for (Line* l = first; l; l = line_next(l)) {
                if (l == w->top) {
                    w->flags |= WIN_CENTRE;
                    w->top = kept;
                    w->top_part = 0;
                }
                if (l == w->point_line) {
                    w->flags |= WIN_RELOAD_POINT;
                    w->point_line = kept;
                    w->point_char = 0;
                }
                if (l == last) break;
            }
        }
        w = w->next;
    } while (w != first_window);
}

void flag_windows_on_lines(Line* first, Line* last) {
    if (!first || first == last) return;
    flag_windows_on_run(line_next(first), last);
}

// After a size change: a window that would keep 1 row or less is deleted (never the last one),
// then every height scales with the rows and the current window takes what rounding left over.
void resize_windows(int old_rows, int new_rows) {
    if (!first_window) return;
    auto scaled = [&](const Window* w) { return old_rows > 0 ? w->height * new_rows / old_rows : 0; };
    for (bool again = true; again;) {
        again = false;
        Window* w = first_window;
        do {
            if (window_count() > 1 && scaled(w) <= 1) {
                delete_window(w);
                again = true;
                break;
            }
            w = w->prev;
        } while (w != first_window);
    }
    int sum = 0;
    Window* w = first_window;
    do {
        w->height = scaled(w);
        sum += w->height;
        w = w->next;
    } while (w != first_window);
    current_window->height += new_rows - sum;
}

// Windows keep their own place in a buffer; after an erase the old lines are gone.
void windows_to_line(Buffer* b, Line* line) {
    Window* w = first_window;
    if (!w) return;
    do {
        if (w->buffer == b) {
            w->top = w->point_line = line;
            w->top_part = 0;
            w->point_char = 0;
        }
        w = w->next;
    } while (w != first_window);
}
