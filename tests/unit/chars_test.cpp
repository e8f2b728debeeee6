// The code page 437 tables and the string helpers, with the messages of their refusals.
#include <string>

#include "text_fixture.h"

using namespace text_fixture;

namespace {

// The whole bit word is compared, so a surplus class bit fails just as a missing one does. The
// rows sit on both sides of the borders between runs: 154 is still a letter and 155 punctuation,
// likewise 165 and 166, while 0, 31 and 127 carry no bits.
TEST(CharTables, ClassesOfTheCodePage) {
    struct Case {
        int c;
        int bits;
    };
    for (const Case& k :
         {Case{'A', C_UPPER | C_PRINT | C_WORD}, Case{'z', C_LOWER | C_PRINT | C_WORD},
          Case{'7', C_DIGIT | C_PRINT | C_WORD}, Case{' ', C_PUNCT | C_PRINT},
          Case{'(', C_PUNCT | C_PRINT | C_OPEN}, Case{'}', C_PUNCT | C_PRINT | C_CLOSE},
          Case{'_', C_PUNCT | C_PRINT}, Case{128, C_UPPER | C_PRINT | C_WORD},
          Case{129, C_LOWER | C_PRINT | C_WORD}, Case{146, C_UPPER | C_PRINT | C_WORD},
          Case{154, C_UPPER | C_PRINT | C_WORD}, Case{155, C_PUNCT | C_PRINT},
          Case{160, C_LOWER | C_PRINT | C_WORD}, Case{165, C_UPPER | C_PRINT | C_WORD},
          Case{166, C_PUNCT | C_PRINT}, Case{255, C_PUNCT | C_PRINT}, Case{0, 0}, Case{31, 0},
          Case{127, 0}})
        EXPECT_EQ(char_class[k.c], k.bits) << k.c;
}

TEST(CharTables, CaseMapsPairTheLetters) {
    // Each pair is looked up in both directions, and a letter already in the wanted case must map
    // to itself.
    for (auto [upper, lower] :
         {std::pair<int, int>{'Q', 'q'}, {142, 132}, {153, 148}, {154, 129}}) {
        EXPECT_EQ(lower_case_map[upper], lower) << upper;
        EXPECT_EQ(upper_case_map[lower], upper) << lower;
        EXPECT_EQ(lower_case_map[lower], lower);
        EXPECT_EQ(upper_case_map[upper], upper);
    }
    EXPECT_EQ(lower_case_map[128], 128); // a capital without a small form in the maps
    EXPECT_EQ(upper_case_map[130], 130);
}

TEST(CharTables, WordCharactersPerMajorMode) {
    // The table entry is a set with one bit per major mode, so '_' has both the C and the Lisp
    // bit.
    auto modes = [](int c) { return mode_word_class[c]; };
    const int all = 1 << MAJOR_FUNDAMENTAL | 1 << MAJOR_TEXT | 1 << MAJOR_C | 1 << MAJOR_LISP;
    EXPECT_EQ(modes('a'), all);
    EXPECT_EQ(modes(160), all);
    EXPECT_EQ(modes('\''), 1 << MAJOR_TEXT);
    EXPECT_EQ(modes('_'), 1 << MAJOR_C | 1 << MAJOR_LISP);
    for (int c : {'!', '$', '*', '+', '-', '/', ':', '<', '?', '@', '^'})
        EXPECT_EQ(modes(c), 1 << MAJOR_LISP) << c;
    // The element type is spelled out because a bare list mixing char and int constants has no
    // single type to deduce.
    for (int c : std::initializer_list<int>{' ', '(', ';', '[', '`', 155, 166})
        EXPECT_EQ(modes(c), 0) << c;
}

TEST(Strings, BoundedCopies) {
    char dst[6];
    // Six bytes leave room for five characters and the terminator.
    truncstrsub(dst, "abcdefgh", sizeof dst);
    EXPECT_STREQ(dst, "abcde");
    // A size of zero has no room even for the terminator, so this is refused instead of cut short.
    EXPECT_EQ(unwind_message([&] { truncstrsub(dst, "x", 0); }), "internal error in truncstrsub");
    copystr_checked(dst, "abcde", sizeof dst);
    EXPECT_EQ(unwind_message([&] { copystr_checked(dst, "abcdef", sizeof dst); }),
              "string too long");
    EXPECT_STREQ(dst, "abcde");
    copystr_checked(dst, "ab", sizeof dst);
    // An exact fit: two characters, three more and the terminator fill all six bytes.
    appendstr_checked(dst, "cde", sizeof dst);
    EXPECT_STREQ(dst, "abcde");
    EXPECT_EQ(unwind_message([&] { appendstr_checked(dst, "f", sizeof dst); }), "string too long");
    // No terminator lies within the four bytes; appending an empty string shows that the base
    // alone causes the refusal.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(unwind_message([&] { appendstr_checked(unterminated, "", sizeof unterminated); }),
              "base string too long!");
    char three[4] = "zzz";
    copy_n(three, "abcdef", 3);
    EXPECT_STREQ(three, "abc");
    // A source shorter than the count must bring its terminator along, or the array would still
    // read "abc".
    copy_n(three, "a", 3);
    EXPECT_STREQ(three, "a");
}

TEST(Strings, NamesPrefixesAndSearch) {
    // The name starts after the last backslash, slash or colon, whichever comes latest.
    EXPECT_STREQ(base_name("C:\\dir\\sub/file.c"), "file.c");
    EXPECT_STREQ(base_name("c:name"), "name");
    EXPECT_STREQ(base_name("/var/tmp/"), "");
    EXPECT_EQ(common_prefix("select-buffer", "select-mark"), 7);
    EXPECT_EQ(common_prefix_folded("Select", "sELECTION"), 6);
    EXPECT_TRUE(prefix_equal_folded("ab", "AB", 5)); // both end together before n
    EXPECT_FALSE(prefix_equal_folded("ab", "ABC", 5));
    EXPECT_TRUE(prefix_equal_folded("abX", "ABY", 2));
    EXPECT_FALSE(prefix_equal_folded(nullptr, "a", 1));
    EXPECT_TRUE(contains("", "anything"));
    EXPECT_TRUE(contains("ny", "anything"));
    EXPECT_FALSE(contains("yn", "anything"));
}

TEST(Strings, CaretCharacters) {
    EXPECT_EQ(caret_char('^', 'a'), 1);
    EXPECT_EQ(caret_char('^', '['), 27);
    // '?' is a case of its own: the low five bits give 1 for 'a' and 27 for '[', but would give 31
    // here.
    EXPECT_EQ(caret_char('^', '?'), 127);
    EXPECT_EQ(caret_char('\\', 'n'), 'n');
    EXPECT_EQ(unwind_message([] { caret_char('^', '1'); }), "unknown control character 1");
    EXPECT_EQ(unwind_message([] { caret_char('^', -1); }), "unexpected end of file after ^");
    EXPECT_EQ(unwind_message([] { caret_char('\\', '\n'); }), "unexpected end of file after \\");
}

TEST(Strings, TimeText) {
    in_fresh_editor([] { // the time zone is set for this process only
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new TZ; in a zone west of Greenwich, time 0 still falls
        // in 1969.
        tzset();
        const std::time_t when = 0; // Thu Jan  1 00:00:00 1970
        char out[32];
        // The range is half open and counts from 0: offsets 4 to 6 hold "Jan", and an end of -1
        // runs to the end of the text.
        EXPECT_STREQ(time_string(&when, out, 4, 7), "Jan");
        EXPECT_STREQ(time_string(&when, nullptr, 0, -1), "Thu Jan  1 00:00:00 1970");
        EXPECT_STREQ(time_string(&when, out, 20, -1), "1970");
    });
}

} // namespace
