// The Unicode properties the editor uses, from tables the build generates out of the Unicode
// Character Database (scripts/unicode_tables.cpp), so the POSIX and the Windows build give the
// same answers whatever their C library knows: grapheme cluster boundaries (the extended
// clusters of Unicode's text segmentation rules), display widths, the characters that have no
// glyph, word characters and the full case mappings. No operating-system call is made here.
#pragma once

#include <array>
#include <cstdint>

enum class GraphemeBreak : std::uint8_t {
    other, cr, lf, control, extend, zwj, regional_indicator, prepend, spacing_mark, l, v, t, lv, lvt
};

// The Indic_Conjunct_Break property: a consonant, a virama that links it to the next one, and
// the marks that may stand between them.
enum class ConjunctBreak : std::uint8_t { none, linker, consonant, extend };

// The property class of each code point, in two stages of blocks (generated tables). Its bits:
// the grapheme break property, Extended_Pictographic, the width, no glyph, format, word, the
// conjunct break property.
constexpr int UNICODE_BLOCK = 128;
extern const std::uint16_t unicode_classes[];
extern const std::uint16_t unicode_stage1[];
extern const std::uint8_t unicode_stage2[][UNICODE_BLOCK];
namespace unicode_bits {
constexpr unsigned BREAK = 0x0F, PICTOGRAPHIC = 0x10, WIDTH_SHIFT = 5, WIDTH = 0x60, NO_GLYPH = 0x80, FORMAT = 0x100,
                   WORD = 0x200, CONJUNCT_SHIFT = 10, CONJUNCT = 0xC00;
} // namespace unicode_bits

// A code outside 0..0x10FFFF (or NOT_A_CHAR) is a control without a glyph.
inline unsigned unicode_class(int code) {
    if (code < 0 || code > 0x10FFFF) return 3 | unicode_bits::NO_GLYPH;
    return unicode_classes[unicode_stage2[unicode_stage1[code / UNICODE_BLOCK]][code % UNICODE_BLOCK]];
}

// Properties of a class, and of one code point.
inline GraphemeBreak class_break(unsigned k) { return static_cast<GraphemeBreak>(k & unicode_bits::BREAK); }
inline int class_width(unsigned k) { return static_cast<int>((k & unicode_bits::WIDTH) >> unicode_bits::WIDTH_SHIFT); }
inline ConjunctBreak class_conjunct(unsigned k) {
    return static_cast<ConjunctBreak>((k & unicode_bits::CONJUNCT) >> unicode_bits::CONJUNCT_SHIFT);
}
inline GraphemeBreak unicode_break(int code) { return class_break(unicode_class(code)); }
// Extended_Pictographic
inline bool unicode_pictographic(int code) { return unicode_class(code) & unicode_bits::PICTOGRAPHIC; }
// The columns a code point takes by itself: 2 for East Asian wide and fullwidth characters and
// emoji shown as emoji, 0 for marks that do not space, format characters and conjoining Hangul
// vowels and finals, 1 for the others. 0 as well for a character without a glyph.
inline int unicode_width(int code) { return class_width(unicode_class(code)); }
// Controls, unassigned code points and noncharacters, line and paragraph separators: valid
// characters that no terminal can show, which the display shows in a form of its own.
inline bool unicode_no_glyph(int code) { return unicode_class(code) & unicode_bits::NO_GLYPH; }
inline bool unicode_format(int code) { return unicode_class(code) & unicode_bits::FORMAT; } // category Cf
inline bool unicode_word(int code) { return unicode_class(code) & unicode_bits::WORD; } // letter, mark, number

// The rules that look at the two code points alone (GB3 to GB9b); 1 break, 0 none, -1 when it
// depends on what came before. A table, as every code point of a cluster walk asks it.
constexpr int GRAPHEME_BREAKS = 14;
constexpr int pair_rule_of(GraphemeBreak p, GraphemeBreak c) {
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
inline constexpr auto unicode_pair_rules = [] {
    std::array<std::array<std::int8_t, GRAPHEME_BREAKS>, GRAPHEME_BREAKS> rules{};
    for (int p = 0; p < GRAPHEME_BREAKS; p++)
        for (int c = 0; c < GRAPHEME_BREAKS; c++)
            rules[p][c] = static_cast<std::int8_t>(pair_rule_of(GraphemeBreak(p), GraphemeBreak(c)));
    return rules;
}();
inline int unicode_pair_rule(GraphemeBreak p, GraphemeBreak c) {
    return unicode_pair_rules[static_cast<int>(p)][static_cast<int>(c)];
}

// Whether a cluster boundary lies between the code points walked so far and the next one, by
// the rules of Unicode's text segmentation, with the conjunct rule of Unicode 15.1 (GB9c) even
// where the data the build read is older. Feed the code points of a text in order (or their
// classes); the first code point of a text always starts one. Inline: every step over a
// character and every cell drawn runs it for each code point.
struct ClusterScanner {
    GraphemeBreak previous = GraphemeBreak::control;
    bool emoji = false;        // the text so far ends in an Extended_Pictographic and Extends
    bool emoji_zwj = false;    // ... and then a ZWJ, to which another pictograph joins
    bool odd_regional = false; // an odd number of regional indicators ends the text so far
    // The text so far ends in a consonant and conjunct marks (the consonant state), with at least
    // one linker among them (linked), to which a consonant joins.
    enum class Conjunct : std::uint8_t { none, consonant, linked } conjunct = Conjunct::none;
    bool breaks_before(int code) { return breaks_before_class(unicode_class(code)); }
    bool breaks_before_class(unsigned k);
};

inline bool ClusterScanner::breaks_before_class(unsigned k) {
    const GraphemeBreak c = class_break(k);
    const ConjunctBreak incb = class_conjunct(k);
    const bool pictograph = k & unicode_bits::PICTOGRAPHIC;
    int rule = unicode_pair_rule(previous, c);
    if (rule < 0) {
        if (incb == ConjunctBreak::consonant && conjunct == Conjunct::linked) rule = 0;   // GB9c
        else if (previous == GraphemeBreak::zwj && emoji_zwj && pictograph) rule = 0;  // GB11
        else if (c == GraphemeBreak::regional_indicator && odd_regional) rule = 0;     // GB12, GB13
        else rule = 1;
    }
    const bool was_emoji = emoji;
    emoji_zwj = c == GraphemeBreak::zwj && was_emoji;
    emoji = pictograph || (c == GraphemeBreak::extend && was_emoji);
    odd_regional = c == GraphemeBreak::regional_indicator && !(odd_regional && rule == 0);
    if (incb == ConjunctBreak::consonant) conjunct = Conjunct::consonant;
    else if (incb == ConjunctBreak::linker && conjunct != Conjunct::none) conjunct = Conjunct::linked;
    else if (incb != ConjunctBreak::extend) conjunct = Conjunct::none;
    previous = c;
    return rule == 1;
}

// Whether a boundary between the code points a and b holds whatever comes before a: the
// place a backward walk may start its forward scan from.
inline bool unicode_break_certain(int a, int b) {
    const unsigned ka = unicode_class(a), kb = unicode_class(b);
    const GraphemeBreak pa = class_break(ka), pb = class_break(kb);
    const int rule = unicode_pair_rule(pa, pb);
    // A consonant after a linker or a conjunct mark may join a consonant before them.
    const bool conjunct = class_conjunct(kb) == ConjunctBreak::consonant && class_conjunct(ka) != ConjunctBreak::none &&
                          class_conjunct(ka) != ConjunctBreak::consonant;
    return rule == 1 || (rule < 0 && pa != GraphemeBreak::zwj && pb != GraphemeBreak::regional_indicator && !conjunct);
}

// The columns a whole cluster takes, given its code points and their classes: its first one's
// width, a spacing mark or a letter after the first adding its own, an emoji variation selector
// making it 2, and what extends it, joins by ZWJ or completes a flag adding none. Width 0 means
// the cluster has nothing to show by itself.
struct ClusterWidth {
    int total = 0; // the columns (not "columns": the terminfo header defines that name)
    int count = 0;
    bool after_zwj = false;
    bool pictographic = false; // the first code point is an emoji
    void add(int code, unsigned k) {
        const GraphemeBreak b = class_break(k);
        if (count++ == 0) {
            total = class_width(k);
            pictographic = k & unicode_bits::PICTOGRAPHIC;
        } else if (code == 0xFE0F) { // asks for the emoji form, which takes two columns
            if (pictographic && total < 2) total = 2;
        } else if (!after_zwj && b != GraphemeBreak::extend && b != GraphemeBreak::zwj &&
                   b != GraphemeBreak::regional_indicator) { // a flag is as wide as its first letter
            total += class_width(k);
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
