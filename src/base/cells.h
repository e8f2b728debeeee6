// The walk over the characters of a text and the columns each is shown in: the one place that
// knows how the mode (`utf-8`) and the tab width turn bytes into cells, used by the layout of
// text rows, the mode line, the message line, the minibuffer, and every count of columns.
// Columns are capped (add_columns), so no walk over a long line can overflow.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/chars.h"
#include "base/settings.h"
#include "base/units.h"
#include "base/utf8.h"

// How a character is shown.
enum class CharShape : std::uint8_t {
    byte,       // bytes as the character tables show each: itself, ^X or \ooo
    tab,        // spaces up to the next tab stop
    glyph,      // a character the terminal draws itself (a whole grapheme cluster)
    invalid,    // a byte that begins no UTF-8 character, in the mode: \ooo
    code_forms, // a valid character without a glyph: <U+XXXX> for each of its code points
};

// The character at some byte: its length in bytes, the columns it is shown in, its shape.
struct CharCells {
    ByteCount length;
    ColumnCount columns;
    CharShape shape;
};

// The character at text[i], which begins at display column `column` (the tab stop depends on
// it); length 0 at the NUL. Inline for the bytes the character tables show, which every walk
// over a long line meets at each step; a character of the mode beyond them is walked apart,
// and its cells come back through a reference: a record returned in registers from a call that
// built it in memory stalls the walk at every character.
void cluster_char_cells(const char* text, ByteCount i, ColumnCount column, CharCells& cells);
inline ColumnCount byte_columns(unsigned char c, ColumnCount column) {
    if (c == '\t' && tab_width != 0) return ColumnCount(tab_width) - column % tab_width;
    if (char_class[c] & C_PRINT) return 1_col;
    return ColumnCount(c < 128 ? 2 : 4);
}
inline CharCells char_cells(const char* text, ByteCount i, ColumnCount column) {
    const int n = static_cast<int>(i);
    const auto lead = static_cast<unsigned char>(text[n]);
    const bool byte = lead != '\0' && (!utf_8 || (lead < 0x80 && static_cast<unsigned char>(text[n + 1]) < 0x80 &&
                                                    !(lead == '\r' && text[n + 1] == '\n')));
    if (!byte) {
        CharCells cells;
        cluster_char_cells(text, i, column, cells);
        return cells;
    }
    return {1_byte, byte_columns(lead, column), lead == '\t' && tab_width != 0 ? CharShape::tab : CharShape::byte};
}
// Whether the byte c, alone, is shown as itself: a printable byte of the character tables,
// which beyond ASCII is one only with the mode off (code page 437); else it takes ^X or \ooo.
inline bool byte_shown_as_itself(unsigned char c) { return (char_class[c] & C_PRINT) && (!utf_8 || c < 0x80); }
// column + more, held below a limit no count of columns reaches.
inline ColumnCount add_columns(ColumnCount column, ColumnCount more) {
    constexpr long long COLUMN_LIMIT = INT_MAX / 2;
    const long long sum = static_cast<long long>(static_cast<int>(column)) + static_cast<int>(more);
    return ColumnCount(static_cast<int>(std::min(COLUMN_LIMIT, sum)));
}

// A walk over text from its start: next gives each character in turn with the column it
// begins at, and false at the NUL.
struct CellWalk {
    const char* text;
    ByteCount at{};       // the byte the next character begins at
    ColumnCount column{}; // the column it begins at
    bool next(CharCells& c) {
        c = char_cells(text, at, column);
        if (c.length == 0_byte) return false;
        at += c.length;
        column = add_columns(column, c.columns);
        return true;
    }
};

// Where a character of a text begins: its byte, its column, and in a layout in rows of some
// width the row it is shown on and the column that row begins at.
struct TextPlace {
    int byte = 0;
    int column = 0;
    int row = 0;
    int row_start = 0;
};

// A walk over text laid out in rows of `width` columns (0: one row however long) from a place
// that begins a character. A character that the terminal draws itself (shape glyph) and that
// would cross a row's end begins the next row instead; the other shapes are cells of their
// own and go on across it. The text's end takes a place too, on a row of its own when the
// last row is full, so point at the end has a cell.
struct RowWalk {
    const char* text;
    int width;
    TextPlace here; // where the character in `cells` begins, on its row
    CharCells cells{};

    // Makes cells the character at here and moves here onto the row it is shown on. Small
    // enough to inline, as the walk without rows is the common one.
    void settle() {
        cells = char_cells(text, ByteCount(here.byte), ColumnCount(here.column));
        if (width > 0) settle_on_row();
    }
    void settle_on_row();
    // Past the settled character; false at the text's end.
    bool advance() {
        if (cells.length == 0_byte) return false;
        here.byte += static_cast<int>(cells.length);
        here.column = static_cast<int>(add_columns(ColumnCount(here.column), cells.columns));
        settle();
        return true;
    }
};

// The visible form of a code point that has no glyph ("<U+0085>"), without a NUL: gives its
// length, at most CODE_FORM_MAX.
constexpr int CODE_FORM_MAX = 10;
int code_form(int code, char* out);
// Calls put(form, length) with the visible form of each code point of the character of length
// bytes at text, in turn: how a character of shape code_forms is shown.
template <typename Put> void each_code_form(const char* text, ByteCount length, Put put) {
    for (int k = 0; k < static_cast<int>(length);) {
        int code;
        char form[CODE_FORM_MAX];
        k += utf8_decode(text + k, &code);
        put(form, code_form(code, form));
    }
}
