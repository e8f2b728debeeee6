// The character tables of the console's code page 437: classes, case maps and the word
// characters of each major mode. They are built at compile time from the code ranges below,
// so each table reads the same as its definition; codes 0-31 and 127 belong to no class.
#include "base/chars.h"

#include <initializer_list>
#include <span>

namespace {

struct Range {
    int low, high;
};

constexpr void set_bits(CharTable& t, std::span<const Range> ranges, int bit) {
    for (const Range& r : ranges)
        for (int c = r.low; c <= r.high; ++c)
            t[c] = static_cast<unsigned char>(t[c] | bit);
}
constexpr void set_bits(CharTable& t, std::initializer_list<Range> ranges, int bit) {
    set_bits(t, std::span<const Range>(ranges.begin(), ranges.size()), bit);
}

// Letters beyond ASCII that count as capitals and small letters in code page 437.
constexpr Range upper_ranges[] = {{'A', 'Z'}, {128, 128}, {142, 144},
                                  {146, 146}, {153, 154}, {165, 165}};
constexpr Range lower_ranges[] = {{'a', 'z'}, {129, 141}, {145, 145}, {147, 152}, {160, 164}};
// The word characters of Fundamental mode, which Text and C extend by one character each.
constexpr Range word_ranges[] = {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}, {128, 154}, {160, 165}};

constexpr CharTable make_char_class() {
    CharTable t{};
    set_bits(t, upper_ranges, C_UPPER);
    set_bits(t, lower_ranges, C_LOWER);
    set_bits(t, {{'0', '9'}}, C_DIGIT);
    set_bits(t, {{32, 47}, {58, 64}, {91, 96}, {123, 126}, {155, 159}, {166, 255}}, C_PUNCT);
    set_bits(t, {{32, 126}, {128, 255}}, C_PRINT);
    set_bits(t, word_ranges, C_WORD);
    set_bits(t, {{'(', '('}, {'[', '['}, {'{', '{'}}, C_OPEN);
    set_bits(t, {{')', ')'}, {']', ']'}, {'}', '}'}}, C_CLOSE);
    return t;
}

// Pairs of (capital, small letter) beyond A-Z that the case maps exchange.
constexpr Range case_pairs[] = {{142, 132}, {153, 148}, {154, 129}};

constexpr CharTable make_case_map(bool to_lower) {
    CharTable t{};
    for (int c = 0; c < NCHARS; ++c)
        t[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) {
        if (to_lower)
            t[c] = static_cast<unsigned char>(c + 32);
        else
            t[c + 32] = static_cast<unsigned char>(c);
    }
    for (const Range& p : case_pairs) {
        if (to_lower)
            t[p.low] = static_cast<unsigned char>(p.high);
        else
            t[p.high] = static_cast<unsigned char>(p.low);
    }
    return t;
}

constexpr CharTable make_mode_word_class() {
    CharTable t{};
    set_bits(t, word_ranges, 1 << MAJOR_FUNDAMENTAL);
    set_bits(t, word_ranges, 1 << MAJOR_TEXT);
    set_bits(t, {{'\'', '\''}}, 1 << MAJOR_TEXT);
    set_bits(t, word_ranges, 1 << MAJOR_C);
    set_bits(t, {{'_', '_'}}, 1 << MAJOR_C);
    set_bits(t,
             {{33, 33},
              {36, 38},
              {42, 43},
              {45, 45},
              {47, 58},
              {60, 90},
              {94, 95},
              {97, 154},
              {160, 165}},
             1 << MAJOR_LISP);
    return t;
}

} // namespace

CharTable char_class = make_char_class();
CharTable lower_case_map = make_case_map(true);
CharTable upper_case_map = make_case_map(false);
CharTable mode_word_class = make_mode_word_class();
