// Tests on text, display columns, and editing a text buffer in place. The in-place editors
// check the whole length before they move anything, so a line that would grow past LINE_MAX
// is left exactly as it was.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "text/buffer.h"
#include "text/line.h"

bool is_mode_word_char(int c) {
    return (mode_word_class[c & 0xFF] >> current_buffer->major_mode) & 1;
}

bool text_blank(const char* s) {
    return s[std::strspn(s, " \t")] == '\0';
}

bool within_indent() {
    const int n = current_buffer->point_char;
    return static_cast<int>(std::strspn(linebuf, " \t")) >= n;
}

bool blank_lines_follow() {
    Line* next = current_buffer->point_line->next;
    return next && line_length(next) == 0 && next->next && line_length(next->next) == 0;
}

static bool is_word(char c) {
    return char_class_of(static_cast<unsigned char>(c)) & C_WORD;
}

void skip_to_word(int direction) {
    Buffer* b = current_buffer;
    for (;;) {
        int c = b->point_char;
        if (direction == 1) {
            while (linebuf[c] && !is_word(linebuf[c]))
                ++c;
            b->point_char = c;
            if (linebuf[c] || !b->point_line->next) return;
            move_to(b->point_line->next, 0);
        } else {
            while (c > 0 && !is_word(linebuf[c - 1]))
                --c;
            b->point_char = c;
            if (c > 0 || !b->point_line->prev) return;
            move_to(b->point_line->prev, LINE_MAX);
        }
    }
}

static int char_width(unsigned char c, int column) {
    if (c == '\t' && tab_width != 0) return tab_width - column % tab_width;
    if (char_class[c] & C_PRINT) return 1;
    return c < 128 ? 2 : 4;
}

// Columns add up in a wider type and stop at half the largest int, far past any screen and with
// room left for the display's own sums: with a tab-width as large as an int they would
// overflow after two tabs.
static int add_width(int column, unsigned char c) {
    constexpr long long COLUMN_LIMIT = INT_MAX / 2;
    return static_cast<int>(std::min(COLUMN_LIMIT, static_cast<long long>(column) + char_width(c, column)));
}

int display_width(const char* text, int n) {
    int column = 0;
    for (int i = 0; i < n && text[i]; ++i)
        column = add_width(column, static_cast<unsigned char>(text[i]));
    return column;
}

int char_at_column(Line* line, int col) {
    const char* text = line_text(line);
    int column = 0;
    int i = 0;
    for (; text[i]; ++i) {
        column = add_width(column, static_cast<unsigned char>(text[i]));
        if (column > col) break;
    }
    return i;
}

void chars_insert(int c, char* buf, int at, int n, int max) {
    if (n <= 0) return;
    const int tail = static_cast<int>(std::strlen(buf + at));
    // Compared this way round, a count as large as an int cannot overflow the sum.
    if (n > max - at - tail - 1) line_too_long(2);
    std::memmove(buf + at + n, buf + at, tail + 1);
    std::memset(buf + at, c, n);
}

void text_put(char* buf, int at, const char* src) {
    const std::size_t n = std::strlen(src);
    if (at + n + 1 > LINEBUF_SIZE) line_too_long(1);
    std::memcpy(buf + at, src, n + 1);
}

void line_too_long(int kind) {
    if (kind == 2) abort_command("[line too long]");
    abort_command_reload("[line too long]");
}
