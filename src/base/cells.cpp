// Characters and their cells. With the mode off every byte is a character, shown as the
// character tables say; with it on a character is a grapheme cluster, whose columns come from
// the Unicode tables, and a byte that begins no UTF-8 character stays one of its own.
#include "base/cells.h"

#include "base/chars.h"
#include "base/settings.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace {

CharCells byte_cells(unsigned char c, ColumnCount column) {
    return {1_byte, byte_columns(c, column), c == '\t' && tab_width != 0 ? CharShape::tab : CharShape::byte};
}

// The columns of a cluster shown as the forms of its code points. Apart from the walk, which
// then needs no room on its stack for a form.
[[gnu::noinline]] int form_columns(const char* text, int i, int length) {
    int columns = 0;
    each_code_form(text + i, ByteCount(length), [&columns](const char*, int n) { columns += n; });
    return columns;
}

// The most common cluster beyond ASCII: a letter (of break property Other, no emoji) and the
// marks that follow it, which need none of the scanner's state. Gives false when something else
// follows the letter: a joiner, a virama that may link a conjunct, a character without a glyph.
// Otherwise the cluster ends at the first code point that is neither an extending nor a spacing
// mark: after such a letter and its marks no other rule joins one.
bool letter_and_marks(const char* text, int at, unsigned letter, int& end, int& columns) {
    columns = class_width(letter);
    for (int code; text[at];) {
        const int length = utf8_decode_inline(text + at, &code);
        const unsigned k = unicode_class(code);
        const GraphemeBreak b = class_break(k);
        if ((k & unicode_bits::NO_GLYPH) || b == GraphemeBreak::zwj ||
            class_conjunct(k) == ConjunctBreak::linker)
            return false;
        if (b == GraphemeBreak::spacing_mark) columns += class_width(k);
        else if (b != GraphemeBreak::extend) break;
        at += length;
    }
    end = at;
    return true;
}

// A cluster's cells as its walk counts them, in plain ints: gcc keeps a record of the typed
// counts in memory where the walk's returns meet, which stalls the walk at every character.
struct ClusterCells {
    int length;
    int columns;
    CharShape shape;
};

// The cluster of the mode at text[i], walked once, each code point decoded and looked up once:
// drawn by the terminal, unless a code point of it has no glyph or the whole takes no column (a
// lone mark, a lone format character).
ClusterCells cluster_cells(const char* text, int i) {
    int code;
    int at = i + utf8_decode_inline(text + i, &code);
    if (code == NOT_A_CHAR) return {1, 4, CharShape::invalid};
    unsigned k = unicode_class(code);
    constexpr unsigned SPECIAL = unicode_bits::PICTOGRAPHIC | unicode_bits::NO_GLYPH;
    if (class_break(k) == GraphemeBreak::other && !(k & SPECIAL) && class_width(k) > 0) {
        int end, columns;
        if (letter_and_marks(text, at, k, end, columns)) return {end - i, columns, CharShape::glyph};
    }
    ClusterScanner scan;
    ClusterWidth cluster;
    scan.breaks_before_class(k);
    cluster.add(code, k);
    unsigned no_glyph = k & unicode_bits::NO_GLYPH;
    while (text[at]) {
        const int length = utf8_decode_inline(text + at, &code);
        k = unicode_class(code);
        if (scan.breaks_before_class(k)) break;
        cluster.add(code, k);
        no_glyph |= k & unicode_bits::NO_GLYPH;
        at += length;
    }
    const int length = at - i;
    if (no_glyph || cluster.total == 0) return {length, form_columns(text, i, length), CharShape::code_forms};
    return {length, cluster.total, CharShape::glyph};
}

} // namespace

// What the inline part leaves: the NUL, and with the mode on a character beyond ASCII, an ASCII
// one that something beyond ASCII follows, and a carriage return before a line feed. An ASCII
// control never joins what follows it, nor does any ASCII character that ASCII follows, except
// a line feed after a carriage return: the two are one character, shown as their bytes.
void cluster_char_cells(const char* text, ByteCount at, ColumnCount column, CharCells& cells) {
    const int i = static_cast<int>(at);
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead == '\0') {
        cells = {0_byte, 0_col, CharShape::byte};
    } else if (!utf_8) {
        cells = byte_cells(lead, column);
    } else if (const auto next = static_cast<unsigned char>(text[i + 1]); lead == '\r' && next == '\n') {
        cells = {2_byte, byte_columns(lead, column) + byte_columns(next, column), CharShape::byte};
    } else if (lead < 0x80 && (lead < 0x20 || lead == 0x7F || next < 0x80)) {
        cells = byte_cells(lead, column);
    } else {
        const ClusterCells cluster = cluster_cells(text, i);
        cells = {ByteCount(cluster.length), ColumnCount(cluster.columns), cluster.shape};
    }
}

void RowWalk::settle_on_row() {
    if (here.column >= here.row_start + width) {
        const int rows = (here.column - here.row_start) / width;
        here.row += rows;
        here.row_start += rows * width;
    }
    if (cells.shape == CharShape::glyph && here.column > here.row_start &&
        here.column + static_cast<int>(cells.columns) > here.row_start + width) {
        here.row++;
        here.row_start = here.column;
    }
}

int code_form(int code, char* out) {
    constexpr char hex[] = "0123456789ABCDEF";
    int digits = code > 0xFFFFF ? 6 : code > 0xFFFF ? 5 : 4;
    int n = 0;
    out[n++] = '<';
    out[n++] = 'U';
    out[n++] = '+';
    for (int d = digits - 1; d >= 0; d--) out[n++] = hex[(code >> (4 * d)) & 0xF];
    out[n++] = '>';
    return n;
}
