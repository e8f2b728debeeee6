// The screen image and the writes that keep image and terminal in step. Invariant: a cell of the
// image holds the character and attribute the terminal shows there, and a row's highlight record
// is the highlight it was last written with, so an unchanged cell drawn with unchanged colours
// is never sent again. A wide character covers its cell and the next; writing over either half
// of one makes the terminal blank the other, so the image forgets that half. A cell holds a
// whole grapheme cluster: a long one through the cluster pool.
#include "display/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/cells.h"
#include "base/memory.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"

int screen_lines;
int CO;
int message_row;
volatile bool screen_size_changed;
std::uint16_t c_attr = 7;
ScreenLine* screen_rows;
int output_countdown;
int process_output_depth;
int physical_row, physical_col;

bool (*input_pending_hook)() = nullptr;

bool typeahead_waiting() { return process_output_depth == 0 && input_pending_hook(); }

namespace {

bool mode_line_layer_on;
bool highlight_layer_on;

Cell* cell_block;
int allocated_rows; // rows of the image now allocated; screen_lines may already be the next size
ScreenLine* scratch_rows; // rows held aside while others move

// Highlight records are recycled: taken from here, given back here, never freed. A plain array
// rather than a container, so that nothing is destroyed on the way out of the process.
Highlight** free_highlights;
int free_count, free_capacity;

// The write position: row, column and the cell at that column.
int write_row, write_col;

Highlight* take_highlight() {
    Highlight* h = free_count > 0 ? free_highlights[--free_count]
                                  : static_cast<Highlight*>(alloc_or_fail(sizeof(Highlight)));
    *h = Highlight{};
    return h;
}

void release_highlight(ScreenLine& row) {
    if (!row.highlight) return;
    if (free_count == free_capacity) {
        free_capacity = free_capacity ? 2 * free_capacity : 16;
        free_highlights = static_cast<Highlight**>(
            realloc_or_fail(free_highlights, free_capacity * sizeof(Highlight*)));
    }
    free_highlights[free_count++] = row.highlight;
    row.highlight = nullptr;
}

// Cleared cells take the attribute the clearing was done with.
Cell blank_cell() { return Cell{{' '}, 1, 1, c_attr}; }

// The bytes identify what a cell shows: the cluster, or the key of a long one.
bool same_cell(const Cell& a, const Cell& b) {
    if (a.length == UNKNOWN_CELL || b.length == UNKNOWN_CELL) return false;
    return a.length == b.length && a.width == b.width && a.attribute == b.attribute &&
           std::memcmp(a.bytes.data(), b.bytes.data(), CELL_BYTES) == 0;
}

// Clusters longer than a cell holds, each kept once under its key, so that two cells showing
// the same cluster compare equal by key. When the pool is full it is emptied, and the cells
// that refer to it are forgotten (they are drawn again), so it never grows without bound.
struct ClusterPool {
    std::vector<std::string> texts;
    std::unordered_map<std::string, std::uint32_t> keys;
};
constexpr std::size_t CLUSTER_POOL_LIMIT = 4096;

ClusterPool& cluster_pool() {
    static auto* pool = new ClusterPool; // never destroyed: the crash path may draw at exit
    return *pool;
}

void empty_cluster_pool() {
    for (int r = 0; r < allocated_rows; r++)
        for (Cell* c = screen_rows[r].cells; c < screen_rows[r].cells + CO; c++)
            if (c->length != UNKNOWN_CELL && c->length > CELL_BYTES) c->length = UNKNOWN_CELL;
    cluster_pool().texts.clear();
    cluster_pool().keys.clear();
}

std::uint32_t cluster_key(const char* bytes, std::size_t length) {
    ClusterPool& pool = cluster_pool();
    std::string text(bytes, length);
    if (auto it = pool.keys.find(text); it != pool.keys.end()) return it->second;
    if (pool.texts.size() >= CLUSTER_POOL_LIMIT) empty_cluster_pool();
    auto key = static_cast<std::uint32_t>(pool.texts.size());
    pool.texts.push_back(text);
    pool.keys.emplace(std::move(text), key);
    return key;
}

// A cell of one byte; 255, which begins a key code, shows as 1 does.
Cell byte_cell(char byte) { return Cell{{byte == '\xFF' ? '\x01' : byte}, 1, 1, 0}; }

Cell cluster_cell(const char* bytes, int length, int width) {
    Cell c{};
    c.length = static_cast<std::uint16_t>(std::min<int>(length, LONG_CELL));
    c.width = static_cast<std::uint8_t>(width);
    if (length <= CELL_BYTES) {
        std::memcpy(c.bytes.data(), bytes, static_cast<std::size_t>(length));
    } else {
        std::uint32_t key = cluster_key(bytes, static_cast<std::size_t>(length));
        std::memcpy(c.bytes.data(), &key, sizeof key);
    }
    return c;
}

void blank_row_record(ScreenLine* row) {
    std::fill(row->cells, row->used_end, blank_cell());
    row->used_end = row->cells;
    release_highlight(*row);
}

void release_screen() {
    for (int i = 0; screen_rows && i < allocated_rows; i++) release_highlight(screen_rows[i]);
    std::free(desired_screen);
    std::free(physical_screen);
    std::free(scratch_rows);
    std::free(screen_rows);
    std::free(cell_block);
    desired_screen = physical_screen = nullptr;
    scratch_rows = nullptr;
    screen_rows = nullptr;
    cell_block = nullptr;
}

// The column before which a write may not stop, so that no cell keeps a colour it should lose.
int must_draw_column(const ScreenLine& row, const Highlight* style) {
    int must = 0;
    int used = static_cast<int>(row.used_end - row.cells);
    if (const Highlight* h = row.highlight) {
        if (h->outside) must = used;
        if (h->inside && h->start < used) must = std::max(must, std::min(used, h->start + h->width));
    }
    if (style && style->inside) must = std::max(must, style->start + style->width);
    return must;
}

bool should_stop(bool abortable, int must_draw) {
    if (!abortable || write_col < must_draw || output_countdown >= 0) return false;
    output_countdown = OUTPUT_COUNTDOWN;
    if (screen_size_changed) return true;
    return typeahead_waiting();
}

// The attribute a cell gets under the switch s, the layers the caller set being on. Taken
// before the write switches anything.
std::uint16_t attribute_under(AttributeSwitch s) {
    bool mode_line = mode_line_layer_on || s == set_mode_line_layer;
    bool highlight = highlight_layer_on || s == set_highlight_layer;
    bool keep_mode_line = mode_line_layer_on, keep_highlight = highlight_layer_on;
    mode_line_layer_on = mode_line;
    highlight_layer_on = highlight;
    std::uint16_t attribute = layered_attribute();
    mode_line_layer_on = keep_mode_line;
    highlight_layer_on = keep_highlight;
    return attribute;
}

// A column of a character wider than one that is not its first.
bool covered_cell(const Cell& c) { return c.width == 0 && c.length == 0; }

// A terminal blanks the rest of a wide character that is partly written over, or keeps the
// parts of a cluster it draws as several cells: either way the image no longer knows what the
// columns of such a character outside col .. col + width - 1 show.
void forget_broken_halves(ScreenLine& row, int col, int width) {
    int first = col;
    while (first > 0 && first < CO && covered_cell(row.cells[first])) first--;
    for (int c = first; c < col; c++) row.cells[c].length = UNKNOWN_CELL;
    for (int c = col + width; c < CO && covered_cell(row.cells[c]); c++) row.cells[c].length = UNKNOWN_CELL;
}

// Whether the columns after a character of that width already show it as covered.
bool covered_after(const Cell* cell, int width, std::uint16_t attribute) {
    for (int k = 1; k < width; k++)
        if (!covered_cell(cell[k]) || cell[k].attribute != attribute) return false;
    return true;
}

// Gives the columns after the cell the terminal may have drawn over.
int send_cell(const Cell& c) {
    if (c.length == 1) {
        term_put_char(static_cast<unsigned char>(c.bytes[0]));
        return 0;
    }
    if (c.length <= CELL_BYTES) return static_cast<int>(term_put_glyph(c.bytes.data(), ByteCount(c.length), ColumnCount(c.width)));
    std::uint32_t key;
    std::memcpy(&key, c.bytes.data(), sizeof key);
    const std::string& text = cluster_pool().texts[key];
    return static_cast<int>(term_put_glyph(text.data(), ByteCount(static_cast<int>(text.size())), ColumnCount(c.width)));
}

// How one write colours its cells: the style, the attributes its two switches give, and the
// switch now applied to the output.
struct Pen {
    const Highlight& style;
    std::uint16_t outside, inside;
    AttributeSwitch active;
    const std::uint16_t* colours; // the attribute of each column, or none
};

// A coloured cell is sent in its own attribute; the highlight layer still flips it inside the
// style's range.
std::uint16_t coloured_attribute(const Pen& pen, int col, bool inside) {
    std::uint16_t a = pen.colours[col];
    AttributeSwitch s = inside ? pen.style.inside : pen.style.outside;
    if (s == set_highlight_layer) a = static_cast<std::uint16_t>(a ^ highlight_attribute);
    return a;
}

// Draws one cell at the write position (and the covered cell after a wide one).
void draw_cell(ScreenLine& row, Cell want, Pen& pen) {
    AttributeSwitch wanted = nullptr;
    want.attribute = pen.outside;
    bool inside = false;
    if (row.highlight) {
        inside = write_col >= pen.style.start && write_col < pen.style.start + pen.style.width;
        wanted = inside ? pen.style.inside : pen.style.outside;
        if (inside) want.attribute = pen.inside;
    }
    if (pen.colours) want.attribute = coloured_attribute(pen, write_col, inside);
    Cell* cell = row.cells + write_col;
    if (!same_cell(*cell, want) || !covered_after(cell, want.width, want.attribute)) {
        if (physical_row != write_row || physical_col != write_col) move_cursor(write_row, write_col);
        if (pen.colours) {
            if (c_attr != want.attribute) {
                c_attr = want.attribute;
                term_set_attribute(c_attr, static_cast<std::uint16_t>(text_attribute));
            }
        } else if (row.highlight && pen.active != wanted) {
            if (pen.active) pen.active(0);
            if (wanted) wanted(1);
            pen.active = wanted;
        }
        forget_broken_halves(row, write_col, want.width);
        *cell = want;
        std::fill(cell + 1, cell + want.width, Cell{{}, 0, 0, want.attribute});
        // What the terminal drew over beyond the cell is drawn again (or cleared).
        for (int over = send_cell(want), c = write_col + want.width; over > 0 && c < CO; over--, c++) {
            row.cells[c].length = UNKNOWN_CELL;
            row.used_end = std::max(row.used_end, row.cells + c + 1);
        }
        output_countdown--;
        physical_col += want.width;
    }
    write_col += want.width;
}

// The next cell of text at p, which is what expand_line made or a text of the same kind: one
// byte, or a whole cluster; advances p.
Cell next_cell(const unsigned char*& p) {
    const char* text = reinterpret_cast<const char*>(p);
    const CharCells shown = char_cells(text, 0_byte, 0_col);
    if (shown.shape == CharShape::glyph || shown.shape == CharShape::code_forms) {
        const int length = static_cast<int>(shown.length);
        p += length;
        // expand_line never leaves a character without a glyph; a safe mark if anything does
        return shown.shape == CharShape::glyph ? cluster_cell(text, length, static_cast<int>(shown.columns)) : byte_cell('?');
    }
    p++; // every byte a cell of its own
    return byte_cell(shown.shape == CharShape::invalid ? '?' : text[0]);
}

// No flush first: the terminal layer keeps an attribute change in order with the bytes it
// holds (a terminal sends it in-band), so colour changes cost no extra write.
void apply_layers() {
    c_attr = layered_attribute();
    term_set_attribute(c_attr, static_cast<std::uint16_t>(text_attribute));
}

} // namespace

void read_screen_size() {
    int rows = 0, cols = 0;
    term_size(&rows, &cols);
    screen_lines = std::max(rows, 1);
    CO = std::clamp(cols, 1, MAXCOLS);
    message_row = screen_lines - 1;
}

void make_screen() {
    // At start nothing has read the size yet; after a size change the caller has just read it.
    if (screen_lines <= 0) read_screen_size();
    release_screen();
    std::size_t rows = static_cast<std::size_t>(screen_lines);
    desired_screen = static_cast<LineDescriptor*>(std::calloc(rows, sizeof(LineDescriptor)));
    physical_screen = static_cast<LineDescriptor*>(std::calloc(rows, sizeof(LineDescriptor)));
    scratch_rows = static_cast<ScreenLine*>(std::calloc(rows, sizeof(ScreenLine)));
    screen_rows = static_cast<ScreenLine*>(std::calloc(rows, sizeof(ScreenLine)));
    cell_block = static_cast<Cell*>(std::malloc(rows * CO * sizeof(Cell)));
    if (!desired_screen || !physical_screen || !scratch_rows || !screen_rows || !cell_block) {
        console_print("\n\rCannot malloc screen!\n");
        leave_editor(-1);
    }
    allocated_rows = screen_lines;
    std::fill_n(cell_block, rows * CO, blank_cell());
    for (int i = 0; i < screen_lines; i++) {
        screen_rows[i].cells = cell_block + static_cast<std::size_t>(i) * CO;
        screen_rows[i].used_end = screen_rows[i].cells; // every cell blank already
        screen_rows[i].highlight = nullptr;
    }
    set_mode_line_layer(0);
    set_highlight_layer(0);
    clear_screen_image(false);
}

void clear_screen_image(bool terminal_too) {
    for (int i = 0; i < screen_lines; i++) {
        blank_row_record(&screen_rows[i]);
        physical_screen[i].identity = ID_BLANK;
    }
    if (!terminal_too) return;
    set_mode_line_layer(0); // a cleared terminal shows plain text
    term_clear_screen();
    physical_row = physical_col = 0;
    message_changed = true;
}

void set_write_position(int row, int col) {
    write_row = row;
    write_col = col;
}

namespace {

// The next cell of text at p whose span is known; advances p.
Cell span_cell(const unsigned char*& p, CellSpan span) {
    const char* text = reinterpret_cast<const char*>(p);
    p += span.bytes;
    return span.bytes > 1 ? cluster_cell(text, span.bytes, span.columns) : byte_cell(text[0]);
}

// Whether the terminal already shows the plain ASCII character at p, alone in its cell, where it
// goes, in the attribute it would get (no highlight or colours on the row): most of a repaint
// after a page or a scroll is text that stayed where it was, and such a cell needs nothing of
// the general path. Without spans a character is alone when the next byte is ASCII too (a
// combining mark after it would join it). Not in the last usable column, which has a rule of
// its own.
bool shown_already(const ScreenLine& row, const unsigned char* p, const CellSpan* spans,
                   const std::uint16_t* colours, std::uint16_t attribute, bool before_last) {
    if (row.highlight || colours || !before_last || *p < 32 || *p >= 127) return false;
    if (spans ? spans->bytes != 1 : p[1] >= 128) return false;
    // Most cells of a repaint after a change differ in their first byte: those go at once.
    if (row.cells[write_col].bytes[0] != static_cast<char>(*p)) return false;
    Cell want = byte_cell(static_cast<char>(*p));
    want.attribute = attribute;
    return same_cell(row.cells[write_col], want);
}

int write_text(const char* text, const CellSpan* spans, const Highlight* style, bool abortable,
               const std::uint16_t* colours) {
    ScreenLine& row = screen_rows[write_row];
    int room = CO - 1 - write_col;
    int must_draw = must_draw_column(row, style);
    if (style && !row.highlight) row.highlight = take_highlight();
    const Highlight plain{};
    Pen pen{style ? *style : plain, 0, 0, nullptr, colours};
    pen.outside = attribute_under(pen.style.outside);
    pen.inside = attribute_under(pen.style.inside);
    bool stopped = false;
    const int start = write_col;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && write_col - start < room) {
        if (should_stop(abortable, must_draw)) {
            stopped = true;
            break;
        }
        if (shown_already(row, p, spans, colours, pen.outside, write_col - start + 1 < room)) {
            p++;
            if (spans) spans++;
            write_col++;
            continue;
        }
        Cell c = spans ? span_cell(p, *spans++) : next_cell(p);
        // The last usable column takes a character only when it is the last one; what does
        // not fit becomes "!", so a wide character is never split.
        int end = write_col - start + c.width;
        if (end > room || (end == room && *p)) {
            draw_cell(row, Cell{{'!'}, 1, 1, 0}, pen);
            break;
        }
        draw_cell(row, c, pen);
    }
    if (pen.active) pen.active(0);
    if (colours && c_attr != layered_attribute()) apply_layers();
    Cell* end = row.cells + std::min(write_col, CO);
    if (end > row.used_end) row.used_end = end;
    if (style) *row.highlight = *style;
    else release_highlight(row);
    return stopped ? 0 : 1;
}

} // namespace

int write_string(const char* text, const Highlight* style, bool abortable, const std::uint16_t* colours) {
    return write_text(text, nullptr, style, abortable, colours);
}

int write_cells(const char* text, const CellSpan* spans, const Highlight* style, bool abortable,
                const std::uint16_t* colours) {
    return write_text(text, spans, style, abortable, colours);
}

void clear_to_eol() {
    ScreenLine& row = screen_rows[write_row];
    if (write_col == 0) release_highlight(row);
    Cell* at = row.cells + write_col;
    if (at >= row.used_end) return;
    move_cursor(write_row, write_col);
    term_clear_to_eol();
    forget_broken_halves(row, write_col, 0);
    std::fill(at, row.used_end, blank_cell());
    row.used_end = at;
}

void insert_screen_lines(int count, int top, int bottom) {
    for (int i = 0; i < count; i++) {
        scratch_rows[i] = screen_rows[bottom - i];
        blank_row_record(&scratch_rows[i]);
    }
    for (int r = bottom - count; r >= top; r--) screen_rows[r + count] = screen_rows[r];
    for (int i = 0; i < count; i++) {
        screen_rows[top + i] = scratch_rows[i];
    }
    if (!term_scroll(top, bottom, -count)) screen_size_changed = true; // redrawn whole
}

void delete_screen_lines(int count, int top, int bottom) {
    for (int i = 0; i < count; i++) {
        scratch_rows[i] = screen_rows[top + i];
        blank_row_record(&scratch_rows[i]);
    }
    for (int r = top + count; r <= bottom; r++) screen_rows[r - count] = screen_rows[r];
    for (int i = 0; i < count; i++) {
        screen_rows[bottom - i] = scratch_rows[i];
    }
    if (!term_scroll(top, bottom, count)) screen_size_changed = true; // redrawn whole
}

std::uint16_t layered_attribute() {
    int base = mode_line_layer_on ? mode_line_attribute : text_attribute;
    int mix = highlight_layer_on ? highlight_attribute : 0;
    return static_cast<std::uint16_t>((base ^ mix) & 0xFFFF);
}

void set_mode_line_layer(int on) {
    mode_line_layer_on = on != 0;
    apply_layers();
}

void set_highlight_layer(int on) {
    highlight_layer_on = on != 0;
    apply_layers();
}

void move_cursor(int row, int col) {
    term_move_cursor(row, col, row >= 0 && row < allocated_rows ? screen_rows[row].cells : nullptr);
    physical_row = row;
    physical_col = col;
}

void forget_cursor() { physical_row = physical_col = -1; }
