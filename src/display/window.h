// The windows: a circular list in screen order from first_window, each showing one buffer from
// its top line and keeping its own point. The heights (mode lines included, each at least 2)
// add up to message_row; the current window's buffer is the current buffer except while a
// prompt edits the minibuffer.
#pragma once

#include "base/types.h"

extern Window* first_window;
extern Window* current_window;

// One window of every window row, without a buffer yet; it is first and current.
void make_first_window();
void select_window(Window* w);
// Cuts n new windows out of w below it; gives the last new one.
Window* split_window(Window* w, int n);
void delete_window(Window* w);
void change_window_height(Window* w, int n);
void set_window_top(Window* w, Line* line);
void centre_window(Window* w);
// The columns of text in each row of w while long lines wrap (wrap-long-lines), else 0.
int wrap_width(const Window* w);
// How many rows of w a line takes.
int window_line_rows(const Window* w, Line* line);
// Makes w begin `above` rows above the row of its point.
void set_window_top_above_point(Window* w, int above);
// The line and its row that w shows on its text row k; a row below the buffer's end stands for
// the last row of the last line.
struct WindowRow {
    Line* line;
    int part;
};
WindowRow window_row(const Window* w, int k);
// The row n rows below `from` among b's lines in rows of width (above it for negative n),
// stopping at the buffer's ends; *moved says how many rows that was.
WindowRow rows_from(const Buffer* b, int width, WindowRow from, int n, int* moved);
// While long lines wrap: moves w's top n rows down its buffer (up for negative n).
void scroll_window_rows(Window* w, int n);
// The text row of w (from 0) that shows row `row` of line, or -1.
int window_row_of(const Window* w, Line* line, int row);
// Whether w shows the character at chr of line (its row, while long lines wrap).
bool window_shows(const Window* w, Line* line, int chr);
// The first character of w's top row: its line's start unless long lines wrap.
int window_top_char(const Window* w);
// While long lines wrap: whether w shows the last row of its buffer.
bool window_shows_end(const Window* w);
// A new top line for w when its point is outside it, by scroll-step.
void reposition_window(Window* w);
void window_show_buffer(Window* w, Buffer* b);
// Shows the buffer called name in some window and makes it current; empty erases it; kind -1
// leaves the kind alone.
void pop_up_buffer(const char* name, bool empty, int kind);
Window* window_for_buffer(Buffer* b);
// The screen row at which w shows line, or -1; "window?" when w is not in the list.
int line_row_in_window(Window* w, Line* line);
// Before the lines after first through last are deleted from the current buffer.
void flag_windows_on_lines(Line* first, Line* last);
// The same for the run first..last itself, before undo takes it out (undo_lines_leaving_hook).
void flag_windows_on_run(Line* first, Line* last);
// The windows on b go to line, the only one an erase leaves (buffer_erase_hook).
void windows_to_line(Buffer* b, Line* line);

int window_count();
bool in_window_list(const Window* w);
bool line_in_buffer(const Buffer* b, const Line* line);
// The bottom window (the last in screen order).
inline Window* last_window() { return first_window ? first_window->prev : nullptr; }
// The screen row of w's first text row.
int window_top_row(const Window* w);
// After a size change from old_rows to new_rows window rows: windows that would keep 1 row or
// less go (never the last one), the rest scale, the current window takes the rounding.
void resize_windows(int old_rows, int new_rows);
