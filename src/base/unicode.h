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

// The property class of each code point, in two stages of blocks (generated tables). Its bits:
// the grapheme break property, Extended_Pictographic, the width, no glyph, format, word.
constexpr int UNICODE_BLOCK = 128;
extern const std::uint16_t unicode_classes[];
extern const std::uint16_t unicode_stage1[];
extern const std::uint8_t unicode_stage2[][UNICODE_BLOCK];
namespace unicode_bits {
constexpr unsigned BREAK = 0x0F, PICTOGRAPHIC = 0x10, WIDTH_SHIFT = 5, WIDTH = 0x60, NO_GLYPH = 0x80, FORMAT = 0x100,
                   WORD = 0x200;
} // namespace unicode_bits

// A code outside 0..0x10FFFF (or NOT_A_CHAR) is a control without a glyph.
inline unsigned unicode_class(int code) {
    if (code < 0 || code > 0x10FFFF) return 3 | unicode_bits::NO_GLYPH;
    return unicode_classes[unicode_stage2[unicode_stage1[code / UNICODE_BLOCK]][code % UNICODE_BLOCK]];
}

// Properties of one code point.
inline GraphemeBreak unicode_break(int code) {
    return static_cast<GraphemeBreak>(unicode_class(code) & unicode_bits::BREAK);
}
// Extended_Pictographic
inline bool unicode_pictographic(int code) { return unicode_class(code) & unicode_bits::PICTOGRAPHIC; }
// The columns a code point takes by itself: 2 for East Asian wide and fullwidth characters and
// emoji shown as emoji, 0 for marks that do not space, format characters and conjoining Hangul
// vowels and finals, 1 for the others. 0 as well for a character without a glyph.
inline int unicode_width(int code) {
    return static_cast<int>((unicode_class(code) & unicode_bits::WIDTH) >> unicode_bits::WIDTH_SHIFT);
}
// Controls, unassigned code points and noncharacters, line and paragraph separators: valid
// characters that no terminal can show, which the display shows in a form of its own.
inline bool unicode_no_glyph(int code) { return unicode_class(code) & unicode_bits::NO_GLYPH; }
inline bool unicode_format(int code) { return unicode_class(code) & unicode_bits::FORMAT; } // category Cf
inline bool unicode_word(int code) { return unicode_class(code) & unicode_bits::WORD; } // letter, mark, number

// Whether a cluster boundary lies between the code points walked so far and the next one, by
// the rules of Unicode's text segmentation (of the version the build read). Feed the code
// points of a text in order; the first code point of a text always starts one. Inline: every
// step over a character and every cell drawn runs it for each code point.
struct ClusterScanner {
    GraphemeBreak previous = GraphemeBreak::control;
    bool emoji = false;        // the text so far ends in an Extended_Pictographic and Extends
    bool emoji_zwj = false;    // ... and then a ZWJ, to which another pictograph joins
    bool odd_regional = false; // an odd number of regional indicators ends the text so far
    bool breaks_before(int code);
};

// The rules that look at the two code points alone (GB3 to GB9b); 1 break, 0 none, -1 when it
// depends on what came before.
inline int unicode_pair_rule(GraphemeBreak p, GraphemeBreak c) {
    using B = GraphemeBreak;
    auto control = [](B b) { return b == B::control || b == B::cr || b == B::lf; };
    if (p == B::cr && c == B::lf) return 0;
    if (control(p) || control(c)) return 1;
    if (p == B::l && (c == B::l || c == B::v || c == B::lv || c == B::lvt)) return 0;
    if ((p == B::lv || p == B::v) && (c == B::v || c == B::t)) return 0;
    if ((p == B::lvt || p == B::t) && c == B::t) return 0;
    if (c == B::extend || c == B::zwj || c == B::spacing_mark || p == B::prepend) return 0;
    return -1;
}

inline bool ClusterScanner::breaks_before(int code) {
    const unsigned k = unicode_class(code);
    const auto c = static_cast<GraphemeBreak>(k & unicode_bits::BREAK);
    const bool pictograph = k & unicode_bits::PICTOGRAPHIC;
    int rule = unicode_pair_rule(previous, c);
    if (rule < 0) {
        if (previous == GraphemeBreak::zwj && emoji_zwj && pictograph) rule = 0;     // GB11
        else if (c == GraphemeBreak::regional_indicator && odd_regional) rule = 0; // GB12, GB13
        else rule = 1;
    }
    const bool was_emoji = emoji;
    emoji_zwj = c == GraphemeBreak::zwj && was_emoji;
    emoji = pictograph || (c == GraphemeBreak::extend && was_emoji);
    odd_regional = c == GraphemeBreak::regional_indicator && !(odd_regional && rule == 0);
    previous = c;
    return rule == 1;
}

// Whether a boundary between the code points a and b holds whatever comes before a: the
// place a backward walk may start its forward scan from.
inline bool unicode_break_certain(int a, int b) {
    const GraphemeBreak pa = unicode_break(a), pb = unicode_break(b);
    const int rule = unicode_pair_rule(pa, pb);
    return rule == 1 || (rule < 0 && pa != GraphemeBreak::zwj && pb != GraphemeBreak::regional_indicator);
}

// The columns a whole cluster takes, given its code points: its first one's width, a spacing
// mark or a letter after the first adding its own, an emoji variation selector making it 2,
// and what extends it, joins by ZWJ or completes a flag adding none. Width 0 means the
// cluster has nothing to show by itself.
struct ClusterWidth {
    int total = 0; // the columns (not "columns": the terminfo header defines that name)
    int count = 0;
    bool after_zwj = false;
    bool pictographic = false; // the first code point is an emoji
    void add(int code) {
        const unsigned k = unicode_class(code);
        const auto b = static_cast<GraphemeBreak>(k & unicode_bits::BREAK);
        const int width = static_cast<int>((k & unicode_bits::WIDTH) >> unicode_bits::WIDTH_SHIFT);
        if (count++ == 0) {
            total = width;
            pictographic = k & unicode_bits::PICTOGRAPHIC;
        } else if (code == 0xFE0F) { // asks for the emoji form, which takes two columns
            if (pictographic && total < 2) total = 2;
        } else if (!after_zwj && b != GraphemeBreak::extend && b != GraphemeBreak::zwj &&
                   b != GraphemeBreak::regional_indicator) { // a flag is as wide as its first letter
            total += width;
        }
        after_zwj = b == GraphemeBreak::zwj;
    }
};

enum class CaseKind : std::uint8_t { lower, title, upper };
// The full case mapping of code (SpecialCasing.txt's unconditional mappings, else the simple
// one): writes at most UNICODE_CASE_MAX code points to out and gives how many.
constexpr int UNICODE_CASE_MAX = 3;
int unicode_case(int code, CaseKind kind, int* out);
int unicode_simple_case(int code, CaseKind kind);
int unicode_fold(int code); // the simple case folding
