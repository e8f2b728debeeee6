// The small editing commands as a user types them: going to a line, transposing characters
// and lines, measuring a string literal, the octal code of a key, the first non-blank
// character, the date, and setting the margins from point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

const std::string FIVE = "1\n2\n3\n4\n  5";

TEST(Misc, GotoLine) {
    expect_cases({
        {FIVE, "^U3ESC g", FIVE, 2, 0},
        {FIVE, "^N^N^N^U1ESC g", FIVE, 0, 0},
        {FIVE, "^U-1ESC g", FIVE, 4, 0},
        {FIVE, "^U-2ESC G", FIVE, 3, 0},
        {FIVE, "^U99ESC g", FIVE, 4, 0},
        {FIVE, "^U-99ESC g", FIVE, 0, 0},
        {FIVE, "^N^N^U0ESC g", FIVE, 0, 0},
        // without an argument it asks, and an empty reply takes the default 1
        {FIVE, "^N^NESC g4\r", FIVE, 3, 0},
        {FIVE, "^N^NESC g\r", FIVE, 0, 0},
    });
    RunResult asked = edit(FIVE, "ESC g");
    EXPECT_EQ(asked.row(23), "Line:");
    // a jump of mark-threshold lines or more leaves the mark behind
    RunResult far = edit(FIVE, "ESC xset\rmark-threshold\r3\r^U4ESC g^X^X");
    EXPECT_EQ(far.buffer().point_line, 0);
    far = edit(FIVE, "ESC xset\rmark-threshold\r3\r^U3ESC g^X^X");
    EXPECT_EQ(far.message, "No mark.");
}

TEST(Misc, TransposeCharacters) {
    expect_cases({
        {"ab", "^E^T", "ba", 0, 2},
        {"abc", "^F^T", "bac", 0, 2},
        {"abcd\nx", "^F^F^T^T", "acdb\nx", 0, 4},
    });
    // at the start of a line, or at the end of a one-character line: the bell, nothing changes
    for (const char* keys : {"^T", "^E^T"}) {
        RunResult r = edit("a", keys);
        EXPECT_EQ(r.buffer().text(), "a") << keys;
        EXPECT_FALSE(r.buffer().modified) << keys;
        EXPECT_GE(r.counts["beeps"].total, 1) << keys;
    }
}

TEST(Misc, TransposeLines) {
    expect_cases({
        {"one\ntwo\nthree", "^N^X^T", "two\none\nthree", 2, 0},
        // on the last line point goes to its end
        {"one\ntwo", "^N^X^T", "two\none", 1, 3},
        // nothing on the first line
        {"one\ntwo", "^X^T", "one\ntwo", 0, 0},
        // an edit not yet written back goes with its line
        {"one\ntwo", "^Nx^X^T", "xtwo\none", 1, 3},
    });
    RunResult r = edit("one\ntwo", "^X^T");
    EXPECT_FALSE(r.buffer().modified);
    // a mark past the end of the shorter text that its line gets stays within that text
    // (so the region from it to point there is empty and nothing is killed)
    r = edit("a\nlonger", "^N^E^@^X^T^W^Y");
    EXPECT_EQ(r.buffer().text(), "longer\na");
    EXPECT_EQ(r.message, "[Nothing to yank!]");
}

TEST(Misc, StringLength) {
    struct Length {
        std::string text;
        std::string keys;
        std::string message;
    };
    const std::vector<Length> cases = {
        {"x = \"a\\n\\101b\";", "^U6^F", "4 characters"},
        {"\"\\1234\"", "^F", "2 characters"}, // at most three digits go with the backslash
        {"\"\"", "", "0 characters"},
        {"s = \"a\\\"b\"", "^U8^F", "3 characters"}, // an escaped quote does not end it
        {"abc\"", "^F", "Where are the quotes?"},    // no quote at or before point
        {"\"abc", "^E", "Where are the quotes?"},    // no closing quote
        {"\"ab\\", "^E", "Where are the quotes?"},   // a backslash ends the line
    };
    for (const Length& c : cases) {
        RunResult r = edit(c.text, c.keys + "ESC xstring-length\r");
        EXPECT_EQ(r.message, c.message) << c.text;
    }
    // the count is drawn at once and still shown after the next key
    RunResult shown = edit("\"ab\"", "^FESC xstring-length\r^F");
    EXPECT_EQ(shown.row(23), "2 characters");
}

TEST(Misc, CharacterToOctalInsert) {
    expect_cases({
        {"", "ESC xcharacter-to-octal-insert\rA", "\\101", 0, 4},
        {"", "ESC xcharacter-to-octal-insert\r^A", "\\001", 0, 4},
        {"", "ESC xcharacter-to-octal-insert\r{Home}", "\\377\\107", 0, 8},
    });
}

TEST(Misc, FirstNonBlank) {
    expect_cases({
        {" \t x y", "^EESC m", " \t x y", 0, 3},
        {"   ", "ESC M", "   ", 0, 3},
        {"x", "^EESC m", "x", 0, 0},
    });
}

TEST(Misc, DateIsShownAndKept) {
    RunResult r = edit("", "ESC xdate\r^F");
    // ": date " and ctime's text without its newline, "Tue Dec 22 14:36:34 2026"
    ASSERT_EQ(r.message.size(), 7u + 24u) << r.message;
    EXPECT_EQ(r.message.substr(0, 7), ": date ");
    EXPECT_EQ(r.row(23), r.message);
}

TEST(Misc, MarginsFromPoint) {
    const std::string print_left = "ESC xprint\rleft-margin\r";
    const std::string print_right = "ESC xprint\rright-margin\r";
    RunResult r = edit("\tabcdef", "^F^FESC xleft-margin-here\r" + print_left);
    EXPECT_EQ(r.message, ": print left-margin => 9");
    r = edit("\tabcdef", "^F^FESC xright-margin-here\r" + print_right);
    EXPECT_EQ(r.message, ": print right-margin => 9");
    // each refuses a margin on the wrong side of the other and keeps the old one
    r = edit("\tabcdef", "^FESC xright-margin-here\r^F^FESC xleft-margin-here\r");
    EXPECT_EQ(r.message, "[Left margin must be left of right margin]");
    r = edit("\tabcdef", "^FESC xright-margin-here\r^FESC xleft-margin-here\r" + print_left);
    EXPECT_EQ(r.message, ": print left-margin => 0");
    r = edit("\tabcdef", "^F^FESC xleft-margin-here\r^BESC xright-margin-here\r");
    EXPECT_EQ(r.message, "[Right margin must be right of left margin]");
    r = edit("abc", "ESC xright-margin-here\r");
    EXPECT_EQ(r.message, "[Right margin must be right of left margin]");
}

} // namespace
