// Tests on text, display columns, and editing a text buffer in place. The in-place editors
// check the whole length before they move anything, so a line that would grow past the
// longest there may be is left exactly as it was.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"

bool is_mode_word_char(int c) {
    return (mode_word_class[c & 0xFF] >> current_buffer->major_mode) & 1;
}

// With the utf-8 mode on, whether the non-ASCII code point that byte i belongs to is a letter,
// a mark or a digit: 1 or 0, or -1 when the byte is ASCII or the mode is off. By code point,
// since the marks of a letter belong to its word as it does, and the word commands ask of
// every byte: no question looks further back than three bytes.
static int utf8_word_at(const char* text, int i) {
    if (!text_is_utf8() || static_cast<unsigned char>(text[i]) < 0x80) return -1;
    int code;
    utf8_decode(text + code_point_start(text, i), &code);
    return utf8_is_word(code) ? 1 : 0;
}

bool is_word_at(const char* text, int i) {
    int utf8 = utf8_word_at(text, i);
    return utf8 >= 0 ? utf8 == 1 : (char_class_of(static_cast<unsigned char>(text[i])) & C_WORD) != 0;
}

bool is_mode_word_at(const char* text, int i) {
    int utf8 = utf8_word_at(text, i);
    return utf8 >= 0 ? utf8 == 1 : is_mode_word_char(static_cast<unsigned char>(text[i]));
}

bool text_blank(const char* s) {
    return s[std::strspn(s, " \t")] == '\0';
}

bool within_indent() {
    const int n = current_buffer->point_char;
    return static_cast<int>(std::strspn(linebuf, " \t")) >= n;
}

bool blank_lines_follow() {
    Line* next = line_next(current_buffer->point_line);
    return next && line_length(next) == 0 && line_next(next) && line_length(line_next(next)) == 0;
}

void skip_to_word(int direction) {
    Buffer* b = current_buffer;
    for (;;) {
        int c = b->point_char;
        if (direction == 1) {
            while (linebuf[c] && !is_word_at(linebuf, c))
                ++c;
            b->point_char = c;
            if (linebuf[c] || !line_next(b->point_line)) return;
            move_to(line_next(b->point_line), 0);
        } else {
            while (c > 0 && !is_word_at(linebuf, c - 1))
                --c;
            b->point_char = c;
            if (c > 0 || !line_prev(b->point_line)) return;
            move_to(line_prev(b->point_line), INT_MAX);
        }
    }
}

// The point line's columns come from its noted places: commands ask for point's column at
// every key.
ColumnCount display_width(const char* text, ByteCount n) {
    if (text == linebuf && current_buffer)
        return ColumnCount(place_of_byte(current_buffer->point_line, 0, static_cast<int>(n)).column);
    CellWalk walk{text};
    CharCells c;
    while (walk.at < n && walk.next(c)) {
    }
    return walk.column;
}

ByteCount char_at_column(Line* line, ColumnCount col) {
    return ByteCount(place_at_row_column(line, 0, 0, static_cast<int>(col)).byte);
}

int line_limit() {
    return long_lines ? LONG_LINE_MAX : LINE_MAX;
}

void text_reserve(char*& buf, int& capacity, char* fixed, long length, bool reload) {
    if (length < capacity) return;
    // One byte more than the longest line: a file's reader learns that a line is too long so.
    if (length > LONG_LINE_MAX + 1L) line_too_long(reload ? 1 : 2);
    // Doubling keeps a line that grows a key at a time from being copied at every key.
    // In 64 bits: twice a capacity near the longest line passes what a 32-bit long holds.
    const std::int64_t wanted =
        std::min<std::int64_t>(std::max<std::int64_t>(std::int64_t{2} * capacity, length + 1), LONG_LINE_MAX + 2);
    char* grown = static_cast<char*>(buf == fixed ? std::malloc(static_cast<std::size_t>(wanted))
                                                  : std::realloc(buf, static_cast<std::size_t>(wanted)));
    if (!grown) line_too_long(reload ? 1 : 2);
    if (buf == fixed) std::memcpy(grown, fixed, static_cast<std::size_t>(capacity));
    buf = grown;
    capacity = static_cast<int>(wanted);
}

void chars_insert(int c, char* buf, int at, int n, int max) {
    if (n <= 0) return;
    const int tail = static_cast<int>(std::strlen(buf + at));
    if (buf == linebuf) {
        // Compared this way round, a count as large as an int cannot overflow the sum.
        if (n > line_limit() - at - tail) line_too_long(2);
        linebuf_reserve(static_cast<long>(at) + tail + n);
        buf = linebuf;
    } else if (n > max - at - tail - 1) {
        line_too_long(2);
    }
    std::memmove(buf + at + n, buf + at, tail + 1);
    std::memset(buf + at, c, n);
}

void text_put(char* buf, int at, const char* src) {
    const std::size_t n = std::strlen(src);
    if (at + n > static_cast<std::size_t>(line_limit())) line_too_long(1);
    if (buf == linebuf) {
        linebuf_reserve(static_cast<long>(at + n), true);
        buf = linebuf;
    } else if (buf == workbuf) {
        workbuf_reserve(static_cast<long>(at + n), true);
        buf = workbuf;
    }
    std::memcpy(buf + at, src, n + 1);
}

void line_too_long(int kind) {
    if (kind == 2) abort_command("[line too long]");
    abort_command_reload("[line too long]");
}
