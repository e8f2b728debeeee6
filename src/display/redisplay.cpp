// The redisplay pass: size-change handling, layout, the update step with its one region scroll,
// the drawing of text rows and the cursor. Invariant: physical_screen describes the terminal -
// a descriptor is copied into it only after a complete write, and the scroll optimisation
// moves its entries together with the terminal's rows - so an unchanged row costs four
// comparisons and nothing else.
#include "display/redisplay.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "base/loop_state.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "display/colouring.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"

LineDescriptor* desired_screen;
LineDescriptor* physical_screen;
bool display_frozen;

namespace {

// The title names the buffer of the current window, which a prompt leaves in place.
void keep_title() {
    const Buffer* b = current_window ? current_window->buffer : current_buffer;
    if (b && b->name) format_message(terminal_title, sizeof terminal_title, "Tarn: %s", b->name);
}

// Between rows the pass reads the last answer of input_pending without asking the terminal again.
bool typeahead_now() { return process_output_depth == 0 && input_pending_flag; }

void handle_size_change() {
    // Nothing is drawn while the screen is rebuilt, even if a window's deletion unwinds.
    Restore<bool> freeze(display_frozen, true);
    screen_size_changed = false;
    int old_rows = message_row, old_cols = CO;
    read_screen_size();
    if (message_row != old_rows || CO != old_cols) {
        resize_windows(old_rows, message_row);
        make_screen();
        clear_screen_image(true);
        term_fit_window();
    }
}

RowIdentity desired_id(int r) { return desired_screen[r].identity; }
RowIdentity physical_id(int r) { return physical_screen[r].identity; }

// One less than the first row at or after j that is already in place.
int region_bottom(int j) {
    int m = j;
    while (m < message_row && desired_id(m) != physical_id(m)) m++;
    return m - 1;
}

void scroll_rows_down(int count, int k, int bottom) {
    insert_screen_lines(count, k, bottom);
    for (int r = bottom - count; r >= k; r--) physical_screen[r + count] = physical_screen[r];
    for (int r = k; r < k + count; r++) physical_screen[r].identity = ID_BLANK;
}

void scroll_rows_up(int count, int k, int j, int bottom) {
    delete_screen_lines(count, k, bottom);
    int m = bottom + 1;
    for (int r = j; r < m; r++) physical_screen[k + r - j] = physical_screen[r];
    for (int r = m - count; r < m; r++) physical_screen[r].identity = ID_BLANK;
}

// Moves whole rows on the terminal when lines were inserted or deleted above them. Scans for
// the first row k out of place, then for a row j whose contents belong at k (deletion) or whose
// place k's contents belong at (insertion), bounded by the next row already in place.
void scroll_optimise(int r) {
    const int n = message_row;
    int k = r;
    for (;;) {
        while (k < n && desired_id(k) == physical_id(k)) k++;
        if (k == n) return;
        int j = k + 1;
        for (;;) {
            if (j == n || (desired_id(j) != ID_BLANK && desired_id(j) == physical_id(j))) {
                if (++k == n) return;
                j = k + 1;
                continue;
            }
            bool inserted = desired_id(j) == physical_id(k);
            if (inserted && desired_id(j) == ID_BLANK) {
                j++;
                continue;
            }
            bool deleted = !inserted && desired_id(k) == physical_id(j) && physical_id(j) != ID_BLANK;
            if (!inserted && !deleted) {
                j++;
                continue;
            }
            int bottom = region_bottom(j);
            if (j >= bottom) {
                if (++k == n) return;
                j = k + 1;
                continue;
            }
            if (inserted) {
                scroll_rows_down(j - k, k, bottom);
                k = j;
            } else {
                scroll_rows_up(j - k, k, j, bottom);
            }
            break;
        }
    }
}

bool row_differs(int r) {
    const LineDescriptor& d = desired_screen[r];
    const LineDescriptor& p = physical_screen[r];
    return (d.flags & (ROW_MUST_DRAW | ROW_TEXT_CHANGED)) || d.identity != p.identity ||
           d.number != p.number || d.offset != p.offset || d.part != p.part ||
           d.wrap != p.wrap || d.colour != p.colour;
}

// The rows from r on whose text changed and that a stopped pass did not reach: they are drawn
// at the next pass even though drawing another row of their line took the line's change note.
void forget_undrawn_changes(int r) {
    for (; r < message_row; r++)
        if (desired_screen[r].flags & ROW_TEXT_CHANGED) physical_screen[r].identity = ID_INVALID;
}

// Gives false when the pass stopped for typeahead or a size change.
bool update_pass() {
    bool scrolled = false;
    for (int r = 0; r < message_row; r++) {
        if (!scrolled && desired_id(r) != physical_id(r)) {
            scroll_optimise(r);
            scrolled = true;
        }
        if (row_differs(r)) update_row(r);
        if (screen_size_changed || typeahead_now()) {
            forget_undrawn_changes(r + 1);
            return false;
        }
    }
    return true;
}

void place_cursor() {
    if (cursor_in_message_line) {
        const int p = static_cast<int>(display_width(message_text, message_cursor));
        debug_log("redisplay CO=%d aw=%d p=%d \"%s\"\n", CO, static_cast<int>(message_cursor), p, message_text);
        move_cursor(message_row, p < CO - 2 ? p : CO - 2);
    } else if (!screen_size_changed && !typeahead_now() && current_window) {
        int row = current_window->cursor_row;
        move_cursor(row, static_cast<int>(current_window->cursor_column) - physical_screen[row].offset);
    } else {
        return;
    }
    term_flush();
}

// The text-row branch of update_row.
void draw_text_row(int row) {
    LineDescriptor& d = desired_screen[row];
    Window* w = d.window;
    char text[ROW_BUFFER_SIZE];
    Mark* mark = w->buffer->mark_ring[w->buffer->mark_index];
    bool show_mark = highlight_mark && mark && mark->line == d.line;
    d.line->addr &= ~ADDR_CHANGED;
    d.flags &= ~(ROW_MUST_DRAW | ROW_TEXT_CHANGED);
    int b = 0;
    const int width = d.wrap;
    if ((w->flags & WIN_NUMBER_LINES) && d.part > 0) {
        std::memset(text, ' ', 8);
        b = 8;
    } else if (w->flags & WIN_NUMBER_LINES) {
        format_message(text, sizeof text, "%6D  ", d.number);
        if (text[6] != ' ') {
            text[6] = '*';
            text[7] = ' ';
        }
        b = 8;
    }
    if (d.offset != 0) text[b++] = '!';
    // The prefix is one cell a byte; the expansion gives its own cells.
    CellSpan spans[MAXCOLS + 16];
    int span_count = 0;
    while (span_count < b) spans[span_count++] = CellSpan{1, 1};
    const char* source = line_text(d.line);
    static std::uint16_t byte_colours[LINEBUF_SIZE];
    // Only colour measures the whole line: a row of a long one is drawn from its place.
    const bool coloured = syntax_colouring &&
                          line_attributes(w, d.nth, d.line, source, static_cast<int>(std::strlen(source)), byte_colours);
    int sources[MAXCOLS];
    RowStart start{};
    if (width > 0) {
        start = row_start(d.line, width, d.part);
    } else {
        start.place = place_at_row_column(d.line, 0, 0, d.offset);
        start.skip = d.offset - start.place.column;
    }
    int end = b + expand_row(source, start, width, d.part, text + b, width > 0 ? width + 1 : CO - b,
                             (w->flags & WIN_VISIBLE_SPACES) != 0, coloured ? sources : nullptr, spans + b,
                             &span_count);
    std::uint16_t colours[MAXCOLS + 1];
    if (coloured) {
        const auto plain = static_cast<std::uint16_t>(text_attribute);
        std::fill_n(colours, b, plain);
        for (int c = b; c < end; c++) colours[c] = byte_colours[sources[c - b]];
        std::fill(colours + end, colours + CO + 1, plain);
    }
    Highlight style{};
    const TextPlace marked = show_mark ? place_of_byte(d.line, width, mark->chr) : TextPlace{};
    show_mark = show_mark && marked.row == d.part;
    if (show_mark) {
        style.start = b + marked.column - marked.row_start - d.offset;
        style.width = 1;
        style.inside = set_highlight_layer;
        if (style.start == end) {
            std::strcat(text, " ");
            spans[span_count++] = CellSpan{1, 1};
        }
    }
    if (!write_cells(text, spans, show_mark ? &style : nullptr, true, coloured ? colours : nullptr)) {
        physical_screen[row].identity = ID_INVALID;
        return;
    }
    clear_to_eol();
    physical_screen[row] = d;
}

} // namespace

void update_row(int row) {
    set_write_position(row, 0);
    LineDescriptor& d = desired_screen[row];
    if (d.flags & ROW_MODE_LINE) {
        draw_mode_line(row);
    } else if (d.identity == ID_BLANK) {
        if (physical_screen[row].identity != ID_BLANK) {
            clear_to_eol();
            physical_screen[row] = d;
        }
    } else {
        draw_text_row(row);
    }
}

void redisplay() {
    if (Unwind u{UnwindLevel::abort}; take_deferred_unwind(u)) show_unwind(u);
    for (;;) {
        if (display_frozen || !desired_screen) return;
        if (screen_size_changed) handle_size_change();
        if (current_window && current_window->buffer) {
            current_window->point_line = current_window->buffer->point_line;
            current_window->point_char = current_window->buffer->point_char;
        }
        if (screen_size_changed) return;
        if (typeahead_waiting()) return;
        if (bell_pending) {
            term_beep(1);
            bell_pending = false;
        }
        keep_title();
        output_countdown = OUTPUT_COUNTDOWN;
        forget_cursor();
        if (message_changed) draw_message(true);
        lay_out_windows();
        bool had_mode_lines = mode_lines_changed;
        mode_lines_changed = false;
        if (update_pass()) {
            place_cursor();
        } else if (had_mode_lines) {
            mode_lines_changed = true;
        }
        if (!screen_size_changed) return;
    }
}

void redraw_everything() {
    clear_screen_image(true);
    centre_window(current_window);
    redisplay();
    term_flush();
}
