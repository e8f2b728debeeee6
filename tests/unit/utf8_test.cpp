// The UTF-8 helpers of the text layer: which byte strings are characters, how wide they are
// shown, their other case, and the boundaries of characters with the mode on and off.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "base/settings.h"
#include "base/utf8.h"

namespace {

struct Utf8 : ::testing::Test {
    static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
    void SetUp() override { utf_8 = 1; }
    void TearDown() override { utf_8 = 0; }
};

TEST_F(Utf8, DecodesOnlyWellFormedSequences) {
    struct Case {
        const char* bytes;
        int length;
        int code;
    } cases[] = {
        {"a", 1, 'a'},
        {"\xc3\xa9", 2, 0xe9},
        {"\xe2\x82\xac", 3, 0x20ac},
        {"\xe0\xb8\x9b", 3, 0xe1b},
        {"\xed\x9f\xbf", 3, 0xd7ff},
        {"\xf0\x9f\x98\x80", 4, 0x1f600},
        {"\xf4\x8f\xbf\xbf", 4, 0x10ffff},
        {"\xc0\xaf", 1, NOT_A_CHAR},         // overlong forms
        {"\xe0\x80\xaf", 1, NOT_A_CHAR},
        {"\xf0\x8f\xbf\xbf", 1, NOT_A_CHAR},
        {"\xed\xa0\x80", 1, NOT_A_CHAR},     // a surrogate
        {"\xf4\x90\x80\x80", 1, NOT_A_CHAR}, // past U+10FFFF
        {"\xf5\x80\x80\x80", 1, NOT_A_CHAR},
        {"\xe6\xbc", 1, NOT_A_CHAR},         // cut short by the end
        {"\xe6" "a", 1, NOT_A_CHAR},
        {"\xa9", 1, NOT_A_CHAR},             // a continuation alone
        {"\xff", 1, NOT_A_CHAR},
    };
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(utf8_decode(c.bytes, &code), c.length) << c.bytes;
        EXPECT_EQ(code, c.code) << c.bytes;
        code = 0;
        EXPECT_EQ(utf8_decode_inline(c.bytes, &code), c.length) << c.bytes;
        EXPECT_EQ(code, c.code) << c.bytes;
        if (c.code > 0x7f) {
            char out[UTF8_MAX];
            EXPECT_EQ(std::string(out, utf8_encode(c.code, out)), c.bytes);
        }
    }
}

TEST_F(Utf8, CasesInPlaceAndWords) {
    EXPECT_EQ(utf8_to_upper(0xe9), 0xc9);
    EXPECT_EQ(utf8_to_lower(0x3a3), 0x3c3);
    EXPECT_EQ(utf8_to_upper(0x131), 0x131); // its capital I is one byte, not two
    EXPECT_EQ(utf8_to_upper(0xdf), 0xdf);   // SS is two characters
    EXPECT_EQ(utf8_to_upper(0x6f22), 0x6f22);
    EXPECT_TRUE(utf8_same_folded(0x3c2, 0x3a3)); // final sigma folds as sigma
    EXPECT_TRUE(utf8_same_folded(0x1e9e, 0xdf));
    EXPECT_TRUE(utf8_is_word(0xe9));
    EXPECT_TRUE(utf8_is_word(0x6f22));
    EXPECT_TRUE(utf8_is_word(0xe48)); // a Thai tone mark belongs to its word
    EXPECT_FALSE(utf8_is_word(0x20ac));
}

TEST_F(Utf8, BoundariesByCharacterOrByByte) {
    const char* text = "a\xc3\xa9\xe6\xbc\xa2\xff\xe6\xbc" "b"; // a é 漢 \377 \346 \274 b
    const int starts[] = {0, 1, 3, 6, 7, 8, 9, 10};
    for (int k = 0; k + 1 < 8; k++) {
        EXPECT_EQ(next_char(text, starts[k]), starts[k + 1]) << k;
        EXPECT_EQ(previous_char(text, starts[k + 1]), starts[k]) << k;
    }
    EXPECT_EQ(char_start(text, 2), 1);
    EXPECT_EQ(char_start(text, 5), 3);
    EXPECT_EQ(char_start(text, 9), 9);
    EXPECT_EQ(char_count(text, 10), 7);
    EXPECT_EQ(char_length(text, 10), 0);
    utf_8 = 0;
    EXPECT_EQ(next_char(text, 1), 2);
    EXPECT_EQ(previous_char(text, 3), 2);
    EXPECT_EQ(char_count(text, 10), 10);
}

// A file's characters are counted a word at a time: every start and length, across word
// boundaries, must give what counting byte by byte gives, for bytes of every kind.
TEST_F(Utf8, FileCharacterCountsMatchAByteByByteCount) {
    const std::string text = "a\xc3\xa9\xe6\xbc\xa2\xff\x80\xbf\x7f\xc0\x40\xf0\x9f\x98\x80xyz\xbf\xbf\xe2\x80\x94";
    for (std::size_t from = 0; from < text.size(); ++from)
        for (std::size_t n = 0; from + n <= text.size(); ++n) {
            long lead_bytes = 0;
            for (std::size_t i = from; i < from + n; ++i) lead_bytes += (text[i] & 0xC0) != 0x80;
            EXPECT_EQ(text_char_count(text.data() + from, static_cast<long>(n)), lead_bytes) << from << " " << n;
        }
    utf_8 = 0;
    EXPECT_EQ(text_char_count(text.data(), static_cast<long>(text.size())), static_cast<long>(text.size()));
}

} // namespace
