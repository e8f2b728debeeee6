// The pattern language with the utf-8 mode on: ".", negated sets, set members and ranges,
// starred and folded literals all take whole characters.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/utf8.h"
#include "search/regex.h"
#include "text/buffer.h"
#include "text/line_store.h"

namespace {

struct RegexUtf8 : ::testing::Test {
    static void SetUpTestSuite() {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        if (current_buffer == nullptr) {
            line_store_init();
            set_current_buffer(buffer_new());
        }
    }
    void SetUp() override { utf_8 = 1; }
    void TearDown() override {
        utf_8 = 0;
        case_ignore_search = 0;
    }
};

// The first match as "start-end" in bytes, or "none"; tries every character start as a
// forward search does.
std::string first_match(const std::string& pattern, const std::string& text) {
    CompiledPattern p;
    compile_pattern(pattern.c_str(), MODE_REGEX, p);
    const char* t = text.c_str();
    for (int c = 0;; c = next_char(t, c)) {
        clear_group_registers();
        for (int a = 0; p.alternatives[a] != nullptr; ++a)
            if (match_alternative(p.alternatives[a], t, t + c, nullptr))
                return std::to_string(c) + "-" + std::to_string(match_end_column);
        if (t[c] == '\0') return "none";
    }
}

TEST_F(RegexUtf8, ElementsTakeWholeCharacters) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* expected;
    } cases[] = {
        {".", "\u00e9", "0-2"},
        {"..", "\u6f22\u5b57", "0-6"},
        {"x.y", "x\xffy", "0-3"},                 // a byte that begins nothing is one character
        {"[^a]", "\u00e9a", "0-2"},
        {"[^a]*", "\u00e9\u00e9a", "0-4"},
        {".*\u5b57", "\u6f22\u5b57\u6f22\u5b57x", "0-12"},
        {"\u00e9*x", "\u00e9\u00e9\u00e9x", "0-7"}, // the star repeats the whole character
        {"a\u00e9*b", "a\u00e9\u00e9b", "0-6"},
        {"\u00e9*", "\xc3\xc3", "0-0"},
        {"[\u00e9]", "x\u00e9", "1-3"},
        {"[\u00e0-\u00ef]", "\u00e9", "0-2"},
        {"[\u00e0-\u00ef]", "\u00f2", "none"},
        {"[a-\u00e9]", "\u00e7", "0-2"},         // a range from ASCII into the rest
        {"[^\u6f22]", "\u6f22\u5b57", "3-6"},
        {"[\xff]", "a\xff", "1-2"},
        {"[\u00e9x]*", "x\u00e9x\u00e9!", "0-6"},
        {"\\<\u00e9t\u00e9\\>", "a\u00e9t\u00e9 \u00e9t\u00e9", "7-12"}, // letters are word characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_match(c.pattern, c.text), c.expected) << c.pattern << " in " << c.text;
}

TEST_F(RegexUtf8, CaseIgnoreFoldsCharactersButNotSets) {
    case_ignore_search = 1;
    EXPECT_EQ(first_match("\u00e9t\u00e9", "x\u00c9T\u00c9"), "1-6");
    EXPECT_EQ(first_match("\u00c9*x", "\u00e9\u00c9\u00e9x"), "0-7");
    EXPECT_EQ(first_match("\u00e4", "\u00ce"), "none"); // code page 437 pairs fold no UTF-8 bytes
    EXPECT_EQ(first_match("[\u00e9]", "\u00c9"), "none");
    EXPECT_EQ(first_match("abc", "ABC"), "0-3");
}

TEST_F(RegexUtf8, ModeOffKeepsTheByteCode) {
    CompiledPattern on, off;
    compile_pattern("\u00e9*", MODE_REGEX, on);
    EXPECT_EQ(on.alternatives[0][2], OP_CHAR | STAR);
    utf_8 = 0;
    compile_pattern("\u00e9*", MODE_REGEX, off);
    const std::vector<int> want = {OP_OPEN, 0, OP_EXACT, 1, 0xc3, OP_EXACT | STAR, 0xa9, OP_CLOSE, 0, OP_DONE};
    EXPECT_EQ(std::vector<int>(off.alternatives[0], off.alternatives[0] + want.size()), want);
    // a range of high bytes is a range of codes of the bitmap, as ever
    EXPECT_EQ(first_match("[\xa9-\xbb]x", "\xb0x"), "0-2");
}

} // namespace
