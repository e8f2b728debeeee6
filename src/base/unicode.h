// The Unicode properties the editor uses, from tables the build generates out of the Unicode
// Character Database (scripts/unicode_tables.cpp), so the POSIX and the Windows build give the
// same answers whatever their C library knows: grapheme cluster boundaries (the extended
// clusters of Unicode's text segmentation rules), display widths, the characters that have no
// glyph, word characters and the full case mappings. No operating-system call is made here.
#pragma once

#include <cstdint>

enum class GraphemeBreak : std::uint8_t {
    other, cr, lf, control, extend, zwj, regional_indicator, prepend, spacing_mark, l, v, t, lv, lvt
};

// Properties of one code point; a code outside 0..0x10FFFF (or NOT_A_CHAR) is a control.
GraphemeBreak unicode_break(int code);
bool unicode_pictographic(int code); // Extended_Pictographic
// The columns a code point takes by itself: 2 for East Asian wide and fullwidth characters and
// emoji shown as emoji, 0 for marks that do not space, format characters and conjoining Hangul
// vowels and finals, 1 for the others. 0 as well for a character without a glyph.
int unicode_width(int code);
// Controls, unassigned code points and noncharacters, line and paragraph separators: valid
// characters that no terminal can show, which the display shows in a form of its own.
bool unicode_no_glyph(int code);
bool unicode_format(int code); // general category Cf
bool unicode_word(int code);   // a letter, mark or number

// Whether a cluster boundary lies between the code points walked so far and the next one.
// Feed the code points of a text in order; the first code point of a text always starts one.
struct ClusterScanner {
    GraphemeBreak previous = GraphemeBreak::control;
    bool emoji = false;        // the text so far ends in an Extended_Pictographic and Extends
    bool emoji_zwj = false;    // ... and then a ZWJ, to which another pictograph joins
    bool odd_regional = false; // an odd number of regional indicators ends the text so far
    bool breaks_before(int code);
};
// Whether a boundary between the code points a and b holds whatever comes before a: the
// place a backward walk may start its forward scan from.
bool unicode_break_certain(int a, int b);

// The columns a whole cluster takes, given its code points: its first one's width, a spacing
// mark or a letter after the first adding its own, an emoji variation selector making it 2,
// and what extends it, joins by ZWJ or completes a flag adding none. Width 0 means the
// cluster has nothing to show by itself.
struct ClusterWidth {
    int total = 0; // the columns (not "columns": the terminfo header defines that name)
    int count = 0;
    bool after_zwj = false;
    bool pictographic = false; // the first code point is an emoji
    void add(int code);
};

enum class CaseKind : std::uint8_t { lower, title, upper };
// The full case mapping of code (SpecialCasing.txt's unconditional mappings, else the simple
// one): writes at most UNICODE_CASE_MAX code points to out and gives how many.
constexpr int UNICODE_CASE_MAX = 3;
int unicode_case(int code, CaseKind kind, int* out);
int unicode_simple_case(int code, CaseKind kind);
int unicode_fold(int code); // the simple case folding
