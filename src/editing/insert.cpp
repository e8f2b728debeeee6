// The insertion primitives: characters at point, line breaks, strings, indentation and copies
// of line chains. Text, marks, the modified flag and the repaint flag change together: when a
// line would pass the longest there may be (line_limit) the primitive stops with "[line too long]" before the
// character (or line copy) that does not fit, and whatever went in before it is fully counted.
#include "editing/insert.h"

#include <algorithm>
#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/loop_state.h"
#include "base/settings.h"
#include "base/utf8.h"
#include "editing/delete.h"
#include "editing/sexp.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"

namespace {

// Scratch texts of insert_lines_copy; workbuf assembles the line being stored.
LineRoom copy_piece;
LineRoom copy_tail;

} // namespace

void insert_chars(int c, int n) {
    const char s[2] = {static_cast<char>(c), '\0'};
    insert_char_bytes(s, n);
}

// A tab is kept while it would still reach past the next column: typing over its first
// columns fills them in front of it, and only the last column before the tab stop replaces it.
static bool overwrite_removes(int at) {
    if (linebuf[at] != '\t' || tab_width == 0) return true;
    const ColumnCount column = display_width(linebuf, ByteCount(at));
    return ColumnCount(tab_width) - column % tab_width == 1_col;
}

void insert_char_bytes(const char* s, int n) {
    if (n <= 0) return;
    if (n > line_limit()) line_too_long(2);
    const int length = static_cast<int>(std::strlen(s));
    Buffer* b = current_buffer;
    // chars_insert refuses a line that would grow too long before it moves anything, so the
    // buffer is marked only once the text has really changed.
    chars_insert(' ', linebuf, b->point_char, n * length, LINEBUF_SIZE);
    for (int i = 0; i < n; ++i) std::memcpy(linebuf + b->point_char + i * length, s, static_cast<std::size_t>(length));
    mark_modified_in_line(b->point_char);
    b->point_line->addr |= ADDR_CHANGED;
    marks_after_insert(b->point_line, b->point_char, b->point_line, b->point_char + n * length);
    b->point_char += n * length;
}

void overwrite_chars(const char* s, int n) {
    for (int i = 0; i < n; ++i) {
        int at = current_buffer->point_char;
        if (linebuf[at] != '\0' && overwrite_removes(at)) delete_chars(1, 1, false);
        insert_char_bytes(s, 1);
    }
}

void split_lines(int n) {
    if (n <= 0) return;
    reserve_lines(n);
    Buffer* b = current_buffer;
    Line* line = b->point_line;
    int c = b->point_char;
    // Stored text never changes, so every new empty line can share one stored empty string.
    DiskAddress empty = line_store("");
    mark_modified();
    Line* last = line;
    for (int i = 0; i < n; ++i) {
        last = line_insert_after(b, last);
        last->addr = empty;
    }
    if (c != 0) {
        char kept = linebuf[c];
        linebuf[c] = '\0';
        line_set_text(b, line, line_store(linebuf));
        linebuf[c] = kept;
        std::memmove(linebuf, linebuf + c, std::strlen(linebuf + c) + 1);
    } else {
        // The whole text moves down unstored: the last new line takes over the address, and
        // linebuf (dirty or not) already holds exactly its text.
        last->addr = line->addr;
        line_set_text(b, line, empty);
    }
    line->addr |= ADDR_CHANGED;
    last->addr |= ADDR_CHANGED;
    b->point_line = last;
    b->point_char = 0;
    marks_after_insert(line, c, last, 0);
}

void open_lines(int n) {
    if (n <= 0) return;
    Position here = point_position();
    split_lines(n);
    move_to(here);
}

void indent_to(int goal) {
    // Counted rather than stepped, in a wider type: a goal as large as an int costs no more
    // than a small one, and is refused before the white space around point goes when the line
    // cannot hold it.
    int from, to;
    white_space_around_point(from, to);
    long long column = static_cast<int>(display_width(linebuf, ByteCount(from)));
    long long tabs = 0;
    if (tab_width != 0) {
        const long long first_stop = column + tab_width - column % tab_width;
        if (first_stop <= goal) {
            tabs = 1 + (goal - first_stop) / tab_width;
            column = first_stop + (tabs - 1) * tab_width;
        }
    }
    const long long spaces = std::max(0LL, goal - column);
    const long long kept = static_cast<long long>(std::strlen(linebuf)) - (to - from);
    if (tabs + spaces > line_limit() - kept) line_too_long(2);
    delete_white_space();
    insert_chars('\t', static_cast<int>(tabs));
    insert_chars(' ', static_cast<int>(spaces));
}

void insert_string(const char* s) { insert_string_wrapped(s, false, line_limit()); }

namespace {

// The piece of insert_string_wrapped typed into one line so far.
struct Piece {
    Line* line;
    int start;
    int length;          // of linebuf
    ColumnCount columns; // of linebuf when wrapping, counted on as the piece grows
};

void close_piece(const Piece& piece) {
    Buffer* b = current_buffer;
    marks_after_insert(piece.line, piece.start, b->point_line, b->point_char);
    mark_modified();
    b->point_line->addr |= ADDR_CHANGED;
}

Piece open_piece(bool wrap) {
    Buffer* b = current_buffer;
    const ByteCount length = byte_length(linebuf);
    return Piece{b->point_line, b->point_char, static_cast<int>(length), wrap ? display_width(linebuf, length) : 0_col};
}

// Whether the line is full before character c. In the utf-8 mode the width counts columns and a
// line breaks only between characters, so that none is cut in two (one wider than the width
// still goes on a line of its own); with the mode off it counts bytes, each a character.
bool piece_full(const Piece& piece, const CharCells& c, int width) {
    if (!text_is_utf8()) return piece.length >= width;
    return piece.columns > 0_col && piece.columns + c.columns > ColumnCount(width);
}

} // namespace

void insert_string_wrapped(const char* s, bool wrap, int width) {
    if (s == nullptr || *s == '\0') return;
    width = std::min(width, line_limit());
    Buffer* b = current_buffer;
    Piece piece = open_piece(wrap);
    for (int i = 0; s[i] != '\0';) {
        CharCells c = char_cells(s, ByteCount(i), piece.columns);
        if (s[i] == '\n' || (wrap && piece_full(piece, c, width))) {
            close_piece(piece);
            split_lines(1);
            piece = open_piece(wrap);
            if (s[i] == '\n') {
                ++i;
                continue;
            }
            c = char_cells(s, ByteCount(i), piece.columns); // a tab's columns depend on where it lands
        }
        // The character's bytes; a line feed after a carriage return still breaks the line.
        for (const int end = i + static_cast<int>(c.length); i < end && s[i] != '\n'; ++i) {
            if (piece.length >= line_limit()) {
                // What is already in the line stays there, counted and with its marks moved.
                close_piece(piece);
                line_too_long(2);
            }
            chars_insert(static_cast<unsigned char>(s[i]), linebuf, b->point_char, 1, LINEBUF_SIZE);
            ++b->point_char;
            ++piece.length;
        }
        piece.columns = add_columns(piece.columns, c.columns);
    }
    close_piece(piece);
}

bool lines_copy_fits(Position from, Position to, Position at) {
    // In a wide type: three lengths of long lines may pass what an int holds.
    const long long tail = line_length(at.line) - at.chr, limit = line_limit();
    if (from.line == to.line) return at.chr + static_cast<long long>(to.chr - from.chr) + tail <= limit;
    return at.chr + static_cast<long long>(line_length(from.line) - from.chr) <= limit && to.chr + tail <= limit;
}

// Gives line, of buffer (or of no buffer), the text assembled in workbuf as a new stored text.
static void store_workbuf(Buffer* buffer, Line* line) {
    line_set_text(buffer, line, line_store(workbuf) | ADDR_CHANGED);
}

Position insert_lines_copy(Position from, Position to, Position at, Buffer* buffer) {
    linebuf_flush();
    // Every length is checked before the first line changes, so a copy that cannot fit
    // leaves the text exactly as it was.
    if (!lines_copy_fits(from, to, at)) line_too_long(1);
    if (buffer != nullptr) mark_modified();
    workbuf_copy(at.line);
    text_copy_grow(workbuf + at.chr, last_copy_length - at.chr, copy_tail);
    char* piece = line_copy_grow(from.line, copy_piece);
    Position end{at.line, 0};
    if (from.line == to.line) {
        piece[to.chr] = '\0';
        end.chr = at.chr + (to.chr - from.chr);
        text_put(workbuf, at.chr, piece + from.chr);
        text_put(workbuf, end.chr, copy_tail.text);
        store_workbuf(buffer, at.line);
    } else {
        text_put(workbuf, at.chr, piece + from.chr);
        store_workbuf(buffer, at.line);
        Line* placed = at.line;
        for (Line* l = line_next(from.line);; l = line_next(l)) {
            placed = line_insert_after(buffer, placed);
            placed->addr = l->addr | ADDR_CHANGED; // shared: stored text never changes
            if (l == to.line) break;
        }
        workbuf_copy(to.line);
        text_put(workbuf, to.chr, copy_tail.text);
        store_workbuf(buffer, placed);
        end = Position{placed, to.chr};
    }
    if (buffer != nullptr) {
        marks_after_insert(at.line, at.chr, end.line, end.chr);
        this_cmd = CMD_YANK;
    }
    linebuf_reload();
    return end;
}

void (*expand_abbrev_hook)() = nullptr;

void abbrev_trigger(const char* typed) {
    Buffer* b = current_buffer;
    if ((b->minor_modes & MINOR_ABBREV) == 0) return;
    int at = b->point_char;
    if (is_mode_word_at(typed, 0) || at == 0) return;
    if (!is_mode_word_at(linebuf, at - 1)) return;
    expand_abbrev_hook();
}

int indentation_column(const char* text) {
    return static_cast<int>(display_width(text, ByteCount(static_cast<int>(std::strspn(text, " \t")))));
}

void newline_with_indent(bool flag) {
    if (arg_count <= 0) return; // no line break, so nothing to indent either
    Buffer* b = current_buffer;
    int indentation = indentation_column(linebuf);
    const char typed[2] = {static_cast<char>(last_key), '\0'};
    abbrev_trigger(typed);
    bool lisp = b->major_mode == MAJOR_LISP;
    if (lisp || flag) delete_white_space();
    if (arg_count == 1 && linebuf[b->point_char] == '\0' && blank_lines_follow())
        move_to(line_next(b->point_line), 0);
    else
        split_lines(arg_count);
    if (!flag) return;
    if (lisp) {
        lisp_indent();
        return;
    }
    b->point_char = 0;
    indent_to(left_margin != 0 ? left_margin : indentation);
}
