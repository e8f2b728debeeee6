// The Unicode tables and rules: Unicode's own grapheme break test data (read from the system's
// copy of the Unicode Character Database at test time), widths, case mappings, and the cells
// the walker gives for whole clusters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cells.h"
#include "base/chars.h"
#include "base/charset.h"
#include "base/settings.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace {

struct Unicode : ::testing::Test {
    void SetUp() override { utf_8 = 1; }
    void TearDown() override { utf_8 = 0; }
};

std::string encode(int code) {
    char out[UTF8_MAX];
    return std::string(out, utf8_encode(code, out));
}

// One line of GraphemeBreakTest.txt ("÷ 0020 × 0308 ÷"): its text and the byte offsets of the
// boundaries inside it.
struct BreakCase {
    std::string text;
    std::vector<int> boundaries;
};

bool parse_break_case(const std::string& line, BreakCase& c) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string token;
    bool any = false;
    while (in >> token) {
        if (token == "\xC3\xB7") { // ÷
            if (!c.text.empty()) c.boundaries.push_back(static_cast<int>(c.text.size()));
        } else if (token != "\xC3\x97") { // ×
            // A line's text ends at a NUL: U+0000 is tested as U+0001, a control as well.
            c.text += encode(std::max(1, std::stoi(token, nullptr, 16)));
            any = true;
        }
    }
    if (!c.boundaries.empty()) c.boundaries.pop_back(); // the end of the text
    return any;
}

// The boundaries of c found walking forward, walking back, and from every byte inside.
void expect_boundaries(const BreakCase& c, const std::string& line) {
    const char* t = c.text.c_str();
    const int n = static_cast<int>(c.text.size());
    std::vector<int> forward, backward;
    for (int i = next_char(t, 0); i < n; i = next_char(t, i)) forward.push_back(i);
    for (int i = previous_char(t, n); i > 0; i = previous_char(t, i)) backward.insert(backward.begin(), i);
    EXPECT_EQ(forward, c.boundaries) << line;
    EXPECT_EQ(backward, c.boundaries) << line;
    for (int i = 0; i < n; i++) {
        int start = char_start(t, i);
        EXPECT_TRUE(start == 0 || std::count(c.boundaries.begin(), c.boundaries.end(), start)) << line;
        EXPECT_LE(start, i);
        EXPECT_GT(next_char(t, start), i) << line;
    }
}

TEST_F(Unicode, GraphemeBreakTestPassesInFull) {
    std::ifstream in(TARN_UNICODE_DATA "/auxiliary/GraphemeBreakTest.txt");
    ASSERT_TRUE(in) << "GraphemeBreakTest.txt of the unicode-data package is missing";
    int cases = 0, data_lines = 0;
    for (std::string line; std::getline(in, line);) {
        data_lines += !line.empty() && line[0] != '#';
        BreakCase c;
        if (!parse_break_case(line, c)) continue;
        cases++;
        expect_boundaries(c, line);
    }
    EXPECT_EQ(cases, data_lines); // every test line of the data ran
    EXPECT_GT(cases, 500);
}

// A virama of the scripts that write conjuncts through it joins the consonants on either side
// into one cluster, whatever marks and joiners stand between them; nothing else does.
TEST_F(Unicode, ConjunctsAreOneCluster) {
    const char* const lines[] = {
        "÷ 0915 ÷ 0924 ÷",                           // two letters
        "÷ 0915 × 094D × 0924 ÷",                    // क्त
        "÷ 0915 × 094D × 0937 × 093F ÷ 0915 ÷",      // क्षि, क
        "÷ 0915 × 094D × 0924 × 094D × 092F ÷",      // three letters
        "÷ 0915 × 094D × 094D × 0924 ÷",
        "÷ 0915 × 094D × 200D × 0924 ÷",             // a joiner after
        "÷ 0915 × 093C × 200D × 094D × 0924 ÷",      // nukta
        "÷ 0915 × 200D ÷ 0924 ÷",                    // no virama
        "÷ 0915 × 094D ÷ 0061 ÷",                    // not a consonant after
        "÷ 0061 × 094D ÷ 0924 ÷",                    // nor before
        "÷ 0995 × 09CD × 09B7 ÷",                    // Bengali ক্ষ
        "÷ 0B95 × 0BCD ÷ 0BB7 ÷",                    // Tamil keeps its pulli apart
        "÷ 0915 × 094D ÷ 000A ÷ 0924 ÷",
    };
    for (const char* line : lines) {
        BreakCase c;
        ASSERT_TRUE(parse_break_case(line, c));
        expect_boundaries(c, line);
    }
}

// Texts of every kind of code point the rules treat apart, invalid bytes among them: walking
// back gives the boundaries walking forward gives, and the cell walk takes the same characters.
TEST_F(Unicode, BoundariesAgreeBothWaysOnMixedText) {
    const std::vector<std::string> parts = {
        "a", " ", "\t", "\r", "\xff", "\xcc", "\xe0\xa4", encode(0x301), encode(0x200d), encode(0xfe0f),
        encode(0x1f1eb), encode(0x1f1f7), encode(0x1f468), encode(0x1f3fd), encode(0x1100), encode(0x1161),
        encode(0x11a8), encode(0xac00), encode(0x93f), encode(0x600), encode(0xe48), encode(0x85), encode(0x200b),
        encode(0x915), encode(0x94d), encode(0x93c)};
    unsigned seed = 12345;
    for (int round = 0; round < 3000; round++) {
        std::string text;
        for (int k = 0; k < 12; k++) {
            seed = seed * 1103515245u + 12345u;
            text += parts[(seed >> 16) % parts.size()];
        }
        const char* t = text.c_str();
        const int n = static_cast<int>(text.size());
        std::vector<int> forward, backward;
        for (int i = 0; i < n; i = next_char(t, i)) forward.push_back(i);
        for (int i = n; i > 0;) backward.insert(backward.begin(), i = previous_char(t, i));
        ASSERT_EQ(forward, backward) << text;
        for (int i = 0; i < n; i++) {
            const int start = char_start(t, i);
            ASSERT_TRUE(std::count(forward.begin(), forward.end(), start)) << text << " at " << i;
            ASSERT_GT(next_char(t, start), i) << text << " at " << i;
        }
        CellWalk walk{t};
        std::vector<int> cells;
        for (CharCells c; (cells.push_back(static_cast<int>(walk.at)), walk.next(c));) {
            ASSERT_GT(c.columns, 0_col) << text;
            if (c.shape != CharShape::glyph) continue;
            ClusterWidth width; // the columns of the cluster's code points, added up by the rules
            const int end = static_cast<int>(walk.at), start = static_cast<int>(walk.at - c.length);
            for (int k = start; k < end;) {
                int code;
                k += utf8_decode(t + k, &code);
                width.add(code, unicode_class(code));
            }
            ASSERT_EQ(static_cast<int>(c.columns), width.total) << text << " at " << start;
        }
        cells.pop_back();
        ASSERT_EQ(cells, forward) << text;
    }
}

TEST_F(Unicode, Widths) {
    struct Case {
        int code;
        int width;
    } cases[] = {
        {'a', 1},      {0xe9, 1},     {0x6f22, 2},  {0xff21, 2},   // fullwidth A
        {0x1f600, 2},  {0x1fae8, 2},  {0x1f6dc, 2}, {0x1fa77, 2}, // emoji new in Unicode 15
        {0x301, 0},    {0x200b, 0},   {0x1160, 0},  {0x93f, 1},   // a spacing mark
        {0x85, 0},     {0xffff, 0},   {0x10ffff, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(unicode_width(c.code), c.width) << std::hex << c.code;
    EXPECT_TRUE(unicode_no_glyph(0x85));
    EXPECT_TRUE(unicode_no_glyph(0xfdd0));
    EXPECT_TRUE(unicode_no_glyph(0x50000)); // unassigned
    EXPECT_FALSE(unicode_no_glyph(0xe000)); // private use has the glyph a font gives it
}

TEST_F(Unicode, FullCaseMappings) {
    struct Case {
        int code;
        CaseKind kind;
        std::vector<int> mapped;
    } cases[] = {
        {0xdf, CaseKind::upper, {'S', 'S'}},     {0xdf, CaseKind::title, {'S', 's'}},
        {0x130, CaseKind::lower, {'i', 0x307}},  {0x131, CaseKind::upper, {'I'}},
        {0x1c6, CaseKind::title, {0x1c5}},       {0x1c6, CaseKind::upper, {0x1c4}},
        {0xfb03, CaseKind::upper, {'F', 'F', 'I'}}, {0x3a3, CaseKind::lower, {0x3c3}},
        {'a', CaseKind::title, {'A'}},           {0x6f22, CaseKind::upper, {0x6f22}},
    };
    for (const Case& c : cases) {
        int out[UNICODE_CASE_MAX];
        int n = unicode_case(c.code, c.kind, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.mapped) << std::hex << c.code;
    }
}

TEST_F(Unicode, ClustersAreOneCellOfTheirWidth) {
    struct Case {
        const char* text;
        int length;
        int columns;
        CharShape shape;
    } cases[] = {
        {"\xe0\xb8\x9b\xe0\xb9\x88", 6, 1, CharShape::glyph},                       // ป่
        // क्षि: the virama joins the two consonants, and the terminal advances by each letter
        // and the vowel sign
        {"\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xbf", 12, 3, CharShape::glyph},
        {"\xe0\xa4\xb7\xe0\xa4\xbf", 6, 2, CharShape::glyph},
        {"\xd7\xa9\xd6\xb8\xd7\x81", 6, 1, CharShape::glyph},                       // שָׁ
        {"e\xcc\x82\xcc\xa3", 5, 1, CharShape::glyph},                              // ệ
        {"\xea\xb0\x80", 3, 2, CharShape::glyph},                                   // 가
        {"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", 9, 2, CharShape::glyph},           // 각 in jamo
        {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", 8, 2, CharShape::glyph},               // 👍🏽
        {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", 18, 2,
         CharShape::glyph},                                                          // 👨‍👩‍👧
        {"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", 8, 2, CharShape::glyph},               // 🇫🇷
        {"\xe2\x9d\xa4\xef\xb8\x8f", 6, 2, CharShape::glyph},                       // ❤️
        {"\xc2\x85", 2, 8, CharShape::code_forms},                                  // <U+0085>
        {"\xef\xbf\xbf", 3, 8, CharShape::code_forms},                              // <U+FFFF>
        {"\xe2\x80\x8b", 3, 8, CharShape::code_forms},                              // a lone ZWSP
        {"\xcc\x81", 2, 8, CharShape::code_forms},                                  // a lone mark
        {"\xff\xcc\x81", 1, 4, CharShape::invalid},
    };
    for (const Case& c : cases) {
        CharCells cells = char_cells(c.text, 0_byte, 0_col);
        EXPECT_EQ(static_cast<int>(cells.length), c.length) << c.text;
        EXPECT_EQ(static_cast<int>(cells.columns), c.columns) << c.text;
        EXPECT_EQ(cells.shape, c.shape) << c.text;
    }
    utf_8 = 0;
    EXPECT_EQ(char_cells("e\xcc\x81", 0_byte, 0_col).length, 1_byte); // bytes with the mode off
    EXPECT_EQ(char_cells("\xcc\x81", 0_byte, 0_col).columns, 1_col); // a code page 437 glyph
}

TEST_F(Unicode, CodeForms) {
    char out[CODE_FORM_MAX];
    EXPECT_EQ(std::string(out, code_form(0x85, out)), "<U+0085>");
    EXPECT_EQ(std::string(out, code_form(0x10ffff, out)), "<U+10FFFF>");
}

// A Latin-1 locale: é, ï and ß are letters for the word and case commands; ASCII and the C1
// controls are as before. The tables are put back afterwards.
TEST(SingleByteCharset, Latin1LettersAreLetters) {
    const CharTable classes = char_class, lower = lower_case_map, upper = upper_case_map, words = mode_word_class;
    int latin1[128];
    for (int b = 128; b < 256; b++) latin1[b - 128] = b;
    use_single_byte_charset(latin1);
    EXPECT_EQ(char_class[0xE9], C_LOWER | C_WORD | C_PRINT);
    EXPECT_EQ(upper_case_map[0xE9], 0xC9);
    EXPECT_EQ(lower_case_map[0xC9], 0xE9);
    EXPECT_EQ(char_class[0xEF] & C_WORD, C_WORD);
    EXPECT_EQ(char_class[0xDF], C_WORD | C_PRINT); // ß: a letter whose capital Latin-1 lacks
    EXPECT_EQ(upper_case_map[0xDF], 0xDF);
    EXPECT_EQ(char_class[0xD7], C_PUNCT | C_PRINT); // the multiplication sign
    EXPECT_EQ(char_class[0x85], 0);                 // a C1 control
    EXPECT_EQ(mode_word_class[0xE9] & 0x0F, 0x0F);
    for (int c = 0; c < 128; c++) EXPECT_EQ(char_class[c], classes[c]) << c;
    char_class = classes;
    lower_case_map = lower;
    upper_case_map = upper;
    mode_word_class = words;
}

} // namespace
