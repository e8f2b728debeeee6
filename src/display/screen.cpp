// The screen image and the writes that keep image and terminal in step. Invariant: a cell of the
// image holds what the terminal shows there (a HIGHLIGHTED_BLANK where a coloured blank was
// drawn), and a row's highlight record is the highlight it was last written with, so an unchanged
// cell drawn with unchanged colours is never sent again.
#include "display/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/settings.h"
#include "command/keys.h"
#include "command/start_up.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "text/memory.h"

int screen_lines;
int CO;
int message_row;
volatile bool screen_size_changed;
std::uint16_t c_attr = 7;
ScreenLine* screen_rows;
int output_countdown;
int process_output_depth;
int physical_row, physical_col;

namespace {

bool mode_line_layer_on;
bool highlight_layer_on;

unsigned char* char_block;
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

void blank_row_record(ScreenLine* row) {
    std::fill(row->text, row->used_end, ' ');
    row->used_end = row->text;
    release_highlight(*row);
}

void release_screen() {
    for (int i = 0; screen_rows && i < allocated_rows; i++) release_highlight(screen_rows[i]);
    std::free(desired_screen);
    std::free(physical_screen);
    std::free(scratch_rows);
    std::free(screen_rows);
    std::free(char_block);
    desired_screen = physical_screen = nullptr;
    scratch_rows = nullptr;
    screen_rows = nullptr;
    char_block = nullptr;
}

AttributeSwitch switch_at(const Highlight& h, int col) {
    return col >= h.start && col < h.start + h.width ? h.inside : h.outside;
}

// The column before which a write may not stop, so that no cell keeps a colour it should lose.
int must_draw_column(const ScreenLine& row, const Highlight* spec) {
    int must = 0;
    int used = static_cast<int>(row.used_end - row.text);
    if (const Highlight* h = row.highlight) {
        if (h->outside) must = used;
        if (h->inside && h->start < used) must = std::max(must, std::min(used, h->start + h->width));
    }
    if (spec && spec->inside) must = std::max(must, spec->start + spec->width);
    return must;
}

bool should_stop(bool abortable, int must_draw) {
    if (!abortable || write_col < must_draw || output_countdown >= 0) return false;
    output_countdown = OUTPUT_COUNTDOWN;
    if (screen_size_changed) return true;
    return process_output_depth == 0 && input_pending();
}

// Draws one character at the write position; active is the switch now applied to the output.
void draw_char(ScreenLine& row, unsigned char c, const Highlight& spec, AttributeSwitch& active) {
    unsigned char* cell = row.text + write_col;
    AttributeSwitch wanted = nullptr;
    AttributeSwitch had = nullptr;
    if (row.highlight) {
        wanted = switch_at(spec, write_col);
        had = switch_at(*row.highlight, write_col);
    }
    if (*cell != c || wanted != had) {
        if (physical_row != write_row || physical_col != write_col) move_cursor(write_row, write_col);
        if (row.highlight && active != wanted) {
            if (active) active(0);
            if (wanted) wanted(1);
            active = wanted;
        }
        *cell = c;
        term_put_char(c);
        output_countdown--;
        physical_col++;
    }
    write_col++;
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
    char_block = static_cast<unsigned char*>(std::malloc(rows * CO));
    if (!desired_screen || !physical_screen || !scratch_rows || !screen_rows || !char_block) {
        console_print("\n\rCannot malloc screen!\n");
        leave_editor(-1);
    }
    allocated_rows = screen_lines;
    std::memset(char_block, ' ', rows * CO);
    for (int i = 0; i < screen_lines; i++) {
        screen_rows[i].text = char_block + static_cast<std::size_t>(i) * CO;
        // The first clearing then blanks every cell that is ever written.
        screen_rows[i].used_end = screen_rows[i].text + CO - 1;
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

int write_string(const char* text, const Highlight* spec, bool abortable) {
    ScreenLine& row = screen_rows[write_row];
    int room = CO - 1 - write_col;
    int must_draw = must_draw_column(row, spec);
    if (spec && !row.highlight) row.highlight = take_highlight();
    const Highlight plain{};
    const Highlight& now = spec ? *spec : plain;
    AttributeSwitch active = nullptr;
    bool stopped = false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; room > 0 && p[i]; i++) {
        if (should_stop(abortable, must_draw)) {
            stopped = true;
            break;
        }
        unsigned char c = p[i];
        if (c == 255) c = 1;
        else if (spec && c == ' ') c = HIGHLIGHTED_BLANK;
        if (i == room - 1 && p[i + 1]) {
            draw_char(row, '!', now, active);
            break;
        }
        draw_char(row, c, now, active);
    }
    if (active) active(0);
    unsigned char* end = row.text + std::min(write_col, CO);
    if (end > row.used_end) row.used_end = end;
    if (spec) *row.highlight = *spec;
    else release_highlight(row);
    return stopped ? 0 : 1;
}

void clear_to_eol() {
    ScreenLine& row = screen_rows[write_row];
    if (write_col == 0) release_highlight(row);
    unsigned char* at = row.text + write_col;
    if (at >= row.used_end) return;
    move_cursor(write_row, write_col);
    term_clear_to_eol();
    std::fill(at, row.used_end, ' ');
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
    term_move_cursor(row, col);
    physical_row = row;
    physical_col = col;
}

void forget_cursor() { physical_row = physical_col = -1; }
