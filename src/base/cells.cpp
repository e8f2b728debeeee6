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

// The columns of a cluster shown as the forms of its code points.
int form_columns(const char* text, int i, int length) {
    int columns = 0;
    each_code_form(text + i, ByteCount(length), [&columns](const char*, int n) { columns += n; });
    return columns;
}

// Within the walk of a cluster plain ints count; the cells it gives say which is which.
CharCells cells(int length, int columns, CharShape shape) { return {ByteCount(length), ColumnCount(columns), shape}; }

// The cluster of the mode at text[i], walked once: drawn by the terminal, unless a code point of
// it has no glyph or the whole takes no column (a lone mark, a lone format character).
CharCells cluster_cells(const char* text, int i) {
    int code;
    int at = i + utf8_decode_inline(text + i, &code);
    if (code == NOT_A_CHAR) return cells(1, 4, CharShape::invalid);
    const unsigned first = unicode_class(code);
    // Most characters are one code point that what follows cannot join: then its own class
    // says everything, and the general walk below is spared.
    int next_code;
    const int next_length = text[at] ? utf8_decode_inline(text + at, &next_code) : 0;
    const auto first_break = static_cast<GraphemeBreak>(first & unicode_bits::BREAK);
    const int width = static_cast<int>((first & unicode_bits::WIDTH) >> unicode_bits::WIDTH_SHIFT);
    // After one code point only a second regional indicator depends on more than the pair.
    const int rule = next_length == 0 ? 1 : unicode_pair_rule(first_break, unicode_break(next_code));
    if (rule == 1 || (rule < 0 && first_break != GraphemeBreak::regional_indicator)) {
        const int length = at - i;
        if ((first & unicode_bits::NO_GLYPH) || width == 0) return cells(length, form_columns(text, i, length), CharShape::code_forms);
        return cells(length, width, CharShape::glyph);
    }
    ClusterScanner scan;
    ClusterWidth cluster;
    scan.breaks_before(code);
    cluster.add(code);
    bool forms = first & unicode_bits::NO_GLYPH;
    for (int length = next_length; length > 0; length = text[at] ? utf8_decode_inline(text + at, &next_code) : 0) {
        if (scan.breaks_before(next_code)) break;
        cluster.add(next_code);
        forms = forms || unicode_no_glyph(next_code);
        at += length;
    }
    const int length = at - i;
    if (forms || cluster.total == 0) return cells(length, form_columns(text, i, length), CharShape::code_forms);
    return cells(length, cluster.total, CharShape::glyph);
}

} // namespace

// What the inline part leaves: the NUL, and with the mode on a character beyond ASCII, an ASCII
// one that something beyond ASCII follows, and a carriage return before a line feed. An ASCII
// control never joins what follows it, nor does any ASCII character that ASCII follows, except
// a line feed after a carriage return: the two are one character, shown as their bytes.
CharCells cluster_char_cells(const char* text, ByteCount i, ColumnCount column) {
    const auto lead = static_cast<unsigned char>(byte_at(text, i));
    if (lead == '\0') return {0_byte, 0_col, CharShape::byte};
    if (!utf_8) return byte_cells(lead, column);
    const auto next = static_cast<unsigned char>(byte_at(text, i + 1_byte));
    if (lead == '\r' && next == '\n') return {2_byte, byte_columns(lead, column) + byte_columns(next, column), CharShape::byte};
    if (lead < 0x80 && (lead < 0x20 || lead == 0x7F || next < 0x80)) return byte_cells(lead, column);
    return cluster_cells(text, static_cast<int>(i));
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
