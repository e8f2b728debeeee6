// The virtual terminal: every terminal operation applied to a cell grid, counted, and fed with
// keys from a script. Output is buffered as the real layer buffers it (1024 bytes, each byte
// with the attribute in force when it was put) and reaches the grid only at a flush, so a
// display that forgets to flush shows the fault; so does one that writes the last column of
// the bottom row, which scrolls the grid as a real terminal would.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "console/virtual_terminal.h"

#include "base/types.h"
#include "base/utf8.h"
#include "console/key_codes.h"
#include "console/terminal.h"

VirtualTerminal vterm;

namespace {

// One byte, or one glyph when it has one: its bytes are glyph_length bytes of pending_glyphs
// from glyph_at, kept there until the flush.
struct Pending {
    unsigned char c;
    std::uint16_t attr;
    std::uint8_t width;
    int glyph_at, glyph_length;
};
std::array<Pending, 1024> out_buffer;
int out_count;
std::string pending_glyphs;
bool first_input_check = true;

// The cursor as term_put_char tracks it: where the terminal will be once the buffer is sent.
int track_row, track_col;
std::uint16_t current_attr = 7; // the attribute of output and fills
int columns_in_use() { return std::min(vterm.cols, MAXCOLS); }

void note_exhausted() {
    std::fputs("tarn-headless: the key script is exhausted\n", stderr);
    std::_Exit(3);
}

void scroll_grid(int top, int bottom, int n) {
    int width = vterm.cols;
    auto row_at = [&](int r) { return static_cast<std::size_t>(r) * width; };
    auto copy_row = [&](int from, int to) {
        std::copy_n(vterm.cells.begin() + row_at(from), width, vterm.cells.begin() + row_at(to));
        std::copy_n(vterm.attrs.begin() + row_at(from), width, vterm.attrs.begin() + row_at(to));
        std::copy_n(vterm.glyphs.begin() + row_at(from), width, vterm.glyphs.begin() + row_at(to));
    };
    auto blank_row = [&](int r) {
        std::fill_n(vterm.cells.begin() + row_at(r), width, ' ');
        std::fill_n(vterm.attrs.begin() + row_at(r), width, current_attr);
        std::fill_n(vterm.glyphs.begin() + row_at(r), width, std::string());
    };
    int height = bottom - top + 1;
    int m = std::min(n > 0 ? n : -n, height);
    if (n > 0) {
        for (int r = top; r + m <= bottom; r++) copy_row(r + m, r);
        for (int r = bottom - m + 1; r <= bottom; r++) blank_row(r);
    } else {
        for (int r = bottom; r - m >= top; r--) copy_row(r - m, r);
        for (int r = top; r < top + m; r++) blank_row(r);
    }
}

void blank_cell(std::size_t cell) {
    vterm.cells[cell] = ' ';
    vterm.glyphs[cell].clear();
}

bool covered_half(std::size_t cell) { return vterm.cells[cell] == 0 && vterm.glyphs[cell].empty(); }

// As a real terminal does, writing over part of a wide character blanks the rest of it: a
// cluster of several columns is taken as one wide character.
void break_wide_neighbours(int row, int col, int width) {
    const std::size_t start = static_cast<std::size_t>(row) * vterm.cols;
    int first = col;
    while (first > 0 && covered_half(start + first)) first--;
    for (int c = first; c < col; c++) blank_cell(start + c);
    for (int c = col + width; c < vterm.cols && covered_half(start + c); c++) blank_cell(start + c);
}

void put_cell(const Pending& p) {
    VirtualTerminal& t = vterm;
    int width = p.glyph_length > 0 ? std::min<int>(p.width, t.cols - t.cursor_col) : 1;
    break_wide_neighbours(t.cursor_row, t.cursor_col, width);
    std::size_t cell = static_cast<std::size_t>(t.cursor_row) * t.cols + t.cursor_col;
    t.cells[cell] = p.c;
    t.attrs[cell] = p.attr;
    if (p.glyph_length > 0)
        t.glyphs[cell].assign(pending_glyphs, static_cast<std::size_t>(p.glyph_at), static_cast<std::size_t>(p.glyph_length));
    else
        t.glyphs[cell].clear();
    for (int i = 1; i < width; i++) {
        t.cells[cell + i] = 0;
        t.attrs[cell + i] = p.attr;
        t.glyphs[cell + i].clear();
    }
    t.cursor_col += width - 1;
}

void apply_byte(const Pending& p) {
    VirtualTerminal& t = vterm;
    switch (p.c) {
    case 8: if (t.cursor_col > 0) t.cursor_col--; return;
    case 13: t.cursor_col = 0; return;
    case 10:
        if (++t.cursor_row >= t.rows) {
            scroll_grid(0, t.rows - 1, 1);
            t.cursor_row = t.rows - 1;
        }
        return;
    case 7: t.counts[Count::beeps]++; return;
    default: break;
    }
    put_cell(p);
    if (++t.cursor_col >= t.cols) {
        t.cursor_col = 0;
        if (++t.cursor_row >= t.rows) {
            scroll_grid(0, t.rows - 1, 1);
            t.cursor_row = t.rows - 1;
        }
    }
}

bool script_at_key() {
    return vterm.script_pos < vterm.script.size() &&
           vterm.script[vterm.script_pos].kind == ScriptEvent::Kind::key;
}

bool is_terminal_event(const ScriptEvent& e) {
    return e.kind == ScriptEvent::Kind::paste || e.kind == ScriptEvent::Kind::mouse;
}

// The event that term_read_keys announced with 0 codes, until term_take_report hands it over.
ScriptEvent announced_event;
bool event_announced;

} // namespace

void virtual_terminal_reset(int rows, int cols) {
    VirtualTerminal& t = vterm;
    t.rows = rows;
    t.cols = cols;
    t.cells.assign(static_cast<std::size_t>(rows) * cols, ' ');
    t.attrs.assign(static_cast<std::size_t>(rows) * cols, 7);
    t.glyphs.assign(static_cast<std::size_t>(rows) * cols, std::string());
    t.cursor_row = t.cursor_col = 0;
    track_row = track_col = 0;
    t.counts = {};
    t.counts_at_last_key = {};
    out_count = 0;
    pending_glyphs.clear();
    if (!t.on_exhausted) t.on_exhausted = note_exhausted;
}

std::size_t virtual_script_left() { return vterm.script.size() - vterm.script_pos; }

void term_flush() {
    vterm.counts[Count::flushes]++;
    vterm.title = terminal_title;
    if (out_count == 0) return;
    vterm.counts[Count::writes]++;
    for (int i = 0; i < out_count; i++) apply_byte(out_buffer[i]);
    out_count = 0;
    pending_glyphs.clear();
}

void term_put_char(int c) {
    if (vterm.cells.empty()) virtual_terminal_reset(24, 80);
    if (out_count == static_cast<int>(out_buffer.size())) term_flush();
    out_buffer[out_count++] = {static_cast<unsigned char>(c), current_attr, 0, 0, 0};
    vterm.counts[Count::bytes]++;
    advance_cursor(c, track_row, track_col, columns_in_use());
}

// Keys come from the script as the bytes it gives, in either mode.
void term_set_text_mode(bool) {}

ColumnCount term_put_glyph(const char* bytes, ByteCount byte_length, ColumnCount glyph_width) {
    const int length = static_cast<int>(byte_length);
    const int width = static_cast<int>(glyph_width);
    if (vterm.cells.empty()) virtual_terminal_reset(24, 80);
    if (out_count == static_cast<int>(out_buffer.size())) term_flush();
    out_buffer[out_count++] = {static_cast<unsigned char>(bytes[0]), current_attr, static_cast<std::uint8_t>(width),
                               static_cast<int>(pending_glyphs.size()), length};
    pending_glyphs.append(bytes, static_cast<std::size_t>(length));
    vterm.counts[Count::bytes] += length;
    track_col += width;
    return 0_col;
}

std::string virtual_row_text(int r) {
    std::string out;
    for (int c = 0; c < vterm.cols; c++) {
        std::size_t cell = static_cast<std::size_t>(r) * vterm.cols + c;
        if (!vterm.glyphs[cell].empty()) out += vterm.glyphs[cell];
        else if (!covered_half(cell)) out += static_cast<char>(vterm.cells[cell]);
    }
    return out;
}

void term_move_cursor(int row, int col, const Cell*) {
    term_flush();
    vterm.counts[Count::moves]++;
    vterm.cursor_row = track_row = std::clamp(row, 0, vterm.rows - 1);
    vterm.cursor_col = track_col = std::clamp(col, 0, vterm.cols - 1);
}

void term_clear_to_eol() {
    vterm.counts[Count::clear_eols]++;
    std::size_t at = static_cast<std::size_t>(vterm.cursor_row) * vterm.cols;
    break_wide_neighbours(vterm.cursor_row, vterm.cursor_col, 0);
    for (int c = vterm.cursor_col; c < columns_in_use(); c++) {
        blank_cell(at + c);
        vterm.attrs[at + c] = current_attr;
    }
}

void term_clear_screen() {
    vterm.counts[Count::clear_screens]++;
    term_move_cursor(0, 0);
    vterm.counts[Count::moves]--; // part of the clear, not a move of its own
    std::fill(vterm.cells.begin(), vterm.cells.end(), ' ');
    std::fill(vterm.attrs.begin(), vterm.attrs.end(), current_attr);
    std::fill(vterm.glyphs.begin(), vterm.glyphs.end(), std::string());
}

bool term_scroll(int top, int bottom, int n) {
    term_flush();
    vterm.counts[Count::scrolls]++;
    if (n == 0 || top < 0 || bottom >= vterm.rows || top > bottom) return true;
    scroll_grid(top, bottom, n);
    return true;
}

void term_set_attribute(std::uint16_t attr, std::uint16_t) {
    vterm.counts[Count::attributes]++;
    current_attr = attr;
}

void term_beep(int) { vterm.counts[Count::beeps]++; }

// A virtual terminal shows no colours unless TARN_HEADLESS_COLOURS gives their number, so that
// the tests of the plain display see it as specified.
int term_colours() {
    const char* n = std::getenv("TARN_HEADLESS_COLOURS");
    return n ? std::atoi(n) : 0;
}

void term_size(int* rows, int* cols) {
    if (vterm.cells.empty()) virtual_terminal_reset(24, 80);
    *rows = vterm.rows;
    *cols = vterm.cols;
}

void term_fit_window() { vterm.counts[Count::fits]++; }

// Slow typing unless the script asks for typeahead: a key, a paste or a mouse report is
// pending only once the editor has waited for it, so every one is followed by the redisplay a
// person would see (and clicks on).
int term_input_available(int timeout_ms) {
    if (first_input_check) {
        first_input_check = false;
        return 0;
    }
    if (vterm.script_pos >= vterm.script.size()) return 0;
    const ScriptEvent& e = vterm.script[vterm.script_pos];
    if (e.kind == ScriptEvent::Kind::arrival) {
        const long sent = vterm.counts[Count::bytes] - vterm.counts_at_last_key[Count::bytes];
        if (sent < e.a) return 0;
        vterm.script_pos++;
        vterm.arrived = true;
        return script_at_key() ? 1 : 0;
    }
    if (e.kind == ScriptEvent::Kind::resize || e.kind == ScriptEvent::Kind::interrupt) return 1;
    if (e.kind == ScriptEvent::Kind::pause) {
        if (timeout_ms > 0) vterm.script_pos++;
        return 0;
    }
    return vterm.typeahead || vterm.arrived || timeout_ms > 0 ? 1 : 0;
}

TermInput term_read_keys(unsigned char* buffer, int size) {
    VirtualTerminal& t = vterm;
    // A key still to arrive during output is typed now that the editor waits for it.
    while (t.script_pos < t.script.size() && (t.script[t.script_pos].kind == ScriptEvent::Kind::pause ||
                                              t.script[t.script_pos].kind == ScriptEvent::Kind::arrival))
        t.script_pos++;
    t.arrived = false;
    if (t.script_pos >= t.script.size()) {
        term_flush();
        t.on_exhausted();
    }
    const ScriptEvent& e = t.script[t.script_pos];
    if (is_terminal_event(e)) {
        t.script_pos++;
        announced_event = e;
        event_announced = true;
        t.counts_at_last_key = t.counts;
        return {TermEvent::report, 0, 0};
    }
    if (e.kind == ScriptEvent::Kind::resize) {
        t.script_pos++;
        int rows = e.a, cols = e.b;
        VirtualCounts keep = t.counts, keep_last = t.counts_at_last_key;
        virtual_terminal_reset(rows, cols);
        t.counts = keep;
        t.counts_at_last_key = keep_last;
        return {TermEvent::size_changed, 0, 0};
    }
    if (e.kind == ScriptEvent::Kind::interrupt) {
        t.script_pos++;
        return {TermEvent::interrupt, 0, 0};
    }
    int n = 0;
    int room = std::max(1, size - 5);
    while (n < room && script_at_key()) {
        int c = t.script[t.script_pos++].a;
        buffer[n++] = static_cast<unsigned char>(c);
        // A special key is one event of two codes; a person types the next key later. A reader
        // with room for one code only gets the second with its next read.
        if (c == KEY_PREFIX && n < size && script_at_key()) buffer[n++] = static_cast<unsigned char>(t.script[t.script_pos++].a);
        if (!t.typeahead) break;
    }
    t.counts_at_last_key = t.counts;
    return {TermEvent::keys, n, 0};
}

bool term_take_report(TermReport* report) {
    if (!event_announced) return false;
    event_announced = false;
    const ScriptEvent& e = announced_event;
    *report = TermReport{e.kind == ScriptEvent::Kind::paste ? TermReport::Kind::paste : TermReport::Kind::mouse,
                       e.text, e.mouse};
    return true;
}

// The question goes to standard error, so a test sees that the box was asked and what.
const char* term_yes_no_box(const char* question, const char*) {
    if (vterm.yes_no_box == nullptr) return nullptr;
    std::fprintf(stderr, "yes-no box: %s\n", question);
    return vterm.yes_no_box;
}

void term_setup() { vterm.counts[Count::setups]++; }
void term_restore() { vterm.counts[Count::restores]++; }
void term_suspend() { vterm.counts[Count::suspends]++; }
void term_child_interruptible(bool) {}
void term_install_signal_handlers() {}
void term_set_crash_paths(CrashPaths) {}
int term_termination_pending() { return 0; }
bool term_closing() { return false; }
bool term_save_as_box(const char*, char*, int) { return false; }
