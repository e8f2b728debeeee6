// The layout step of redisplay: for each window, find point (moving the window when point has
// left it), choose the horizontal offset of point's row, and fill the desired descriptors of
// the window's rows. Also how a line's text becomes cells (expand_line). Invariant: after the
// layout every window row from 0 to message_row - 1 has a desired descriptor owned by its
// window, and every window's cursor_row lies inside it.
#include <algorithm>
#include <cstdint>

#include "base/cells.h"
#include "base/settings.h"
#include "base/utf8.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "display/colouring.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"

namespace {

// Makes w show its point, repositioning it and at last resetting it; gives point's row and
// sets point to its place.
int locate_point(Window* w, int top_row, TextPlace& point) {
    const int width = wrap_width(w);
    for (int attempt = 0;; attempt++) {
        if (w->flags & WIN_RELOAD_POINT) {
            w->point_line = w->buffer->point_line;
            w->point_char = w->buffer->point_char;
        }
        if (w->flags & WIN_CENTRE) centre_window(w);
        w->flags &= ~(WIN_CENTRE | WIN_RELOAD_POINT);
        // An edit may have left fewer rows in the top line than the window began at.
        if (width == 0) w->top_part = 0;
        else if (!line_has_row(w->top, width, w->top_part)) w->top_part = line_rows(w->top, width) - 1;
        point = place_of_byte(w->point_line, width, w->point_char);
        int row = window_row_of(w, w->point_line, point.row);
        if (row >= 0) return top_row + row;
        if (attempt == 0) {
            reposition_window(w);
        } else if (attempt == 1) {
            set_window_top(w, w->buffer->first);
            w->point_line = w->buffer->first;
            w->point_char = 0;
            if (w == current_window && w->buffer == current_buffer) move_to(w->buffer->first, 0);
            console_print("\rERROR in redisplay: I got hopelessly lost!");
            forget_cursor();
            term_beep(2);
        } else {
            console_print("\n\rOops, still lost, quitting ...\r\n");
            leave_editor(-1);
        }
    }
}

// Chooses the offset of point's row j (display column col of point); gives it.
int choose_offset(Window* w, int j, int col, int prefix) {
    int physical = physical_screen[j].offset;
    int old = scroll_all_lines ? static_cast<int>(w->offset) : physical;
    int right = old + CO - 1 - ((old != 0 ? 1 : 0) + prefix);
    if (physical != -1 && col >= old && col < right) return old;
    int off;
    int sw = std::min<int>(scroll_width, right - old);
    if (col < old && col >= old - sw) {
        off = std::max(old - sw, 0);
    } else if (col >= right && col < right + sw) {
        int e = old == 0 && col == right + sw - 1 ? 1 : 0;
        off = std::min(old + sw + e, col);
    } else {
        off = col < CO - 1 - prefix ? 0 : col - (CO - prefix) / 2;
    }
    if (scroll_all_lines && ColumnCount(off) != w->offset) {
        mode_lines_changed = true;
        w->offset = ColumnCount(off);
    }
    return off;
}

RowIdentity line_identity(const Window* w, Line* l) {
    if (w->buffer == current_buffer && l == current_buffer->point_line && linebuf_dirty)
        return ID_DIRTY_LINE;
    return l->addr & ADDR_MASK;
}

// While long lines wrap every row shows its line from no offset, a row of it after the first
// without the line's number; a row of the edited point line that ends before what changed in
// it (and before the code point after, which may join the row's last character) stays as drawn.
void fill_text_rows(Window* w, int top_row, int point_row, int point_offset) {
    const int width = wrap_width(w);
    const bool wrapping = width > 0;
    Line* l = w->top;
    int part = w->top_part;
    int number = w->top_number;
    int nth = 0;
    for (int k = 0; k < w->height - 1; k++) {
        int r = top_row + k;
        LineDescriptor& d = desired_screen[r];
        if (l) {
            d.offset = wrapping ? 0 : r == point_row ? point_offset : static_cast<int>(w->offset);
            d.part = part;
            d.wrap = width;
            d.flags = (l->addr & ADDR_CHANGED) ? ROW_TEXT_CHANGED : 0;
            d.number = (w->flags & WIN_NUMBER_LINES) && part == 0 ? number : 0;
            d.identity = line_identity(w, l);
            d.line = l;
            d.nth = nth;
            d.colour = row_colour(w, nth, l);
            // Only the rows shown are walked, never the rest of a long line.
            int length = 0;
            const TextPlace next = wrapping ? first_on_row(l, width, part + 1, &length) : TextPlace{};
            if (wrapping && next.row > part) {
                if (d.identity == ID_DIRTY_LINE && next.byte + length + UTF8_MAX <= linebuf_changes_from())
                    d.flags &= ~ROW_TEXT_CHANGED;
                part++;
            } else {
                part = 0;
                number++;
                nth++;
                l = l == w->buffer->last ? nullptr : line_next(l);
            }
        } else {
            d = LineDescriptor{};
            d.flags = physical_screen[r].identity != ID_BLANK ? ROW_MUST_DRAW : 0;
        }
        d.window = w;
    }
}

void fill_mode_line_row(Window* w, int row) {
    LineDescriptor& d = desired_screen[row];
    d = LineDescriptor{};
    d.window = w;
    d.identity = mode_line_identity(w);
    if (d.identity != physical_screen[row].identity || mode_lines_changed)
        d.flags = ROW_MUST_DRAW | ROW_MODE_LINE;
}

// A window too small for a text row, or without a buffer yet, shows at most its mode line, and
// the cursor stays on its first row.
void lay_out_window(Window* w, int top_row) {
    int h = w->height;
    if (h < 2 || !w->buffer || !w->top) {
        for (int r = top_row; r < top_row + h - 1 && r < message_row; r++) {
            desired_screen[r] = LineDescriptor{};
            desired_screen[r].flags = physical_screen[r].identity != ID_BLANK ? ROW_MUST_DRAW : 0;
            desired_screen[r].window = w;
        }
        if (h >= 1 && w->buffer) fill_mode_line_row(w, top_row + h - 1);
        w->cursor_row = std::min(top_row, std::max(message_row - 1, 0));
        w->cursor_column = 0_col;
        return;
    }
    TextPlace point;
    int j = locate_point(w, top_row, point);
    int prefix = (w->flags & WIN_NUMBER_LINES) ? 8 : 0;
    int off = 0;
    if (wrap_width(w) > 0) {
        w->cursor_column = ColumnCount(prefix + point.column - point.row_start);
    } else {
        off = choose_offset(w, j, point.column, prefix);
        w->cursor_column = ColumnCount(prefix + point.column + (off != 0 ? 1 : 0));
    }
    w->cursor_row = j;
    colour_window(w, h - 1);
    fill_text_rows(w, top_row, j, off);
    fill_mode_line_row(w, top_row + h - 1);
}

} // namespace

namespace {

// A line's cells as they are put into a row: columns skipped for the horizontal scroll, then
// cells up to the column before the last, where the mark ("!", or "\\" on a wrapped row)
// says that more follows.
struct Expansion {
    char* o;
    char* end; // where the row's bytes end
    int col;
    int columns;
    int skip;
    bool full;
    CellSpan* spans; // or none
    int span_count;
    int* sources; // or none
    int source;   // the character being put
    char mark;

    void note(int bytes, int width) {
        if (spans) spans[span_count++] = CellSpan{static_cast<std::uint16_t>(bytes), static_cast<std::uint8_t>(width)};
    }
    void note_cells(int n) {
        if (!sources) return;
        for (int k = 0; k < n && col - n + k < columns; k++) sources[col - n + k] = source;
    }

    void put_cell(char c) {
        if (skip > 0) {
            skip--;
        } else if (col >= columns - 1) {
            *o++ = mark;
            note(1, 1);
            full = true;
            if (sources) sources[col] = source;
        } else {
            *o++ = c;
            note(1, 1);
            col++;
            note_cells(1);
        }
    }
    // A character that takes width columns, shown as it is; one cut by the scroll shows its
    // visible part blank.
    void put_glyph(const char* bytes, int length, int width) {
        if (skip > 0) {
            int hidden = std::min(skip, width);
            skip -= hidden;
            for (int i = hidden; i < width && !full; i++) put_cell(' ');
            return;
        }
        if (col + width > columns - 1 || length > end - o) {
            put_cell(mark);
            full = true;
            return;
        }
        std::copy_n(bytes, length, o);
        o += length;
        note(length, width);
        col += width;
        note_cells(width);
    }
    void put_cells(const char* cells, int n) {
        for (int i = 0; i < n && !full; i++) put_cell(cells[i]);
    }
};

// Puts the character at text[i], shown as `shown` says. By reference: gcc keeps a copy of the
// cells in memory, which on a row of ASCII costs a quarter of the whole repaint.
void expand_char(Expansion& e, const char* text, int i, const CharCells& shown, bool visible_spaces) {
    char cells[MAXCOLS];
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int length = static_cast<int>(shown.length);
    const int columns = static_cast<int>(shown.columns);
    switch (shown.shape) {
    case CharShape::tab: {
        int n = std::min(columns, MAXCOLS);
        std::fill_n(cells, n, ' ');
        if (visible_spaces) cells[0] = '>';
        e.put_cells(cells, n);
        break;
    }
    case CharShape::glyph:
        if (c == ' ' && visible_spaces) e.put_cells("_", 1); // its marks are not shown
        else e.put_glyph(text + i, length, columns);
        break;
    case CharShape::code_forms:
        each_code_form(text + i, shown.length, [&e](const char* form, int n) { e.put_cells(form, n); });
        break;
    case CharShape::byte:
        if (c == ' ' && visible_spaces) {
            e.put_cells("_", 1);
            break;
        }
        for (int k = i; k < i + length; k++)
            e.put_cells(cells, printable_form(static_cast<unsigned char>(text[k]), cells));
        break;
    case CharShape::invalid: e.put_cells(cells, printable_form(c, cells)); break;
    }
}

} // namespace

int expand_row(const char* text, const RowStart& start, int width, int row, char* out, int columns,
               bool visible_spaces, int* sources, CellSpan* spans, int* span_count) {
    Expansion e{out, out + ROW_BUFFER_SIZE - ROW_BUFFER_SLACK, 0, columns, start.skip, false, spans, 0, sources, 0,
                width > 0 ? '\\' : '!'};
    RowWalk walk{text, width, start.place};
    walk.settle();
    while (!e.full) {
        if (walk.here.row > row) {
            // The line goes on below (if only with its end, on a row of its own): blanks up to
            // the mark.
            while (!e.full) e.put_cell(' ');
            break;
        }
        if (walk.cells.length == 0_byte) break;
        e.source = walk.here.byte;
        expand_char(e, text, walk.here.byte, walk.cells, visible_spaces);
        walk.advance();
    }
    *e.o = '\0';
    if (span_count) *span_count += e.span_count;
    return e.col + (e.full ? 1 : 0);
}

int expand_line(const char* text, int skip, char* out, int columns, bool visible_spaces, int* sources,
                CellSpan* spans, int* span_count) {
    return expand_row(text, RowStart{TextPlace{}, skip}, 0, 0, out, columns, visible_spaces, sources, spans,
                      span_count);
}

namespace {

// reposition_window while long lines wrap: point's row goes c rows from the top when point is
// above the window, c rows from the bottom when below, and to the centre when far away.
void reposition_wrapped(Window* w, int c) {
    const int h = w->height;
    Line* old_top = w->top;
    const int old_part = w->top_part;
    const int before = position_before(Position{w->point_line, 0}, Position{old_top, 0});
    const bool above = before == 1 || (w->point_line == old_top &&
                                       place_of_byte(w->point_line, wrap_width(w), w->point_char).row < old_part);
    set_window_top_above_point(w, above ? c : h - 2 - c);
    if (line_distance(w->top, old_top) >= h - 2) centre_window(w);
}

} // namespace

RowIdentity mode_line_identity(const Window* w) {
    auto bits = reinterpret_cast<std::uintptr_t>(w->buffer) ^ (reinterpret_cast<std::uintptr_t>(w) << 7);
    // The bit below the top stays clear, so the identity never equals the invalid or dirty-line
    // markers.
    return ID_MODE_LINE | (static_cast<RowIdentity>(bits >> 3) & (ID_MODE_LINE / 2 - 1));
}

void lay_out_windows() {
    if (!first_window) return;
    int row = 0;
    Window* w = first_window;
    do {
        lay_out_window(w, row);
        row += w->height;
        w = w->next;
    } while (w != first_window && row < message_row);
    // Rows this pass leaves undrawn are forgotten (update_pass), so the next pass need only know
    // of changes after this one.
    linebuf_changes_seen();
}

void reposition_window(Window* w) {
    if (scroll_step == 0) {
        centre_window(w);
        return;
    }
    int h = w->height;
    int s = scroll_step;
    int c = s > 0 ? s - 1 : s + h - 1;
    if (wrap_width(w) > 0) {
        reposition_wrapped(w, c);
        return;
    }
    Position p{w->point_line, 0};
    Position t{w->top, 0};
    int before = position_before(p, t);
    if (before < 0 && w->point_line != w->top) {
        centre_window(w);
        return;
    }
    Line* top = before == 1 ? lines_backward(w->point_line, c) : lines_backward(w->point_line, h - 2 - c);
    if (line_distance(top, w->top) >= h - 2) centre_window(w);
    else set_window_top(w, top);
}
