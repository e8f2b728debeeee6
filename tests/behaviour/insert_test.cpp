// Typing into the headless editor: self-insert, the line-break commands and their blank-line
// and indentation rules, over-write mode, quoted-insert, and the limit of a line's length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

const std::string OVERWRITE = "ESC xover-write-mode\r";

TEST(Insert, TypingAndCounts) {
    expect_cases({
        {"", "abc", "abc", 0, 3},
        {"ad", "^Fbc", "abcd", 0, 3},
        {"", "^U3x", "xxx", 0, 3},
        {"", "^Iy", "\ty", 0, 2},
        // show-match-mode is off: a closing bracket is only inserted
        {"", "a)]}", "a)]}", 0, 4},
    });
}

TEST(Insert, LineBreaks) {
    expect_cases({
        // the head stays, two empty lines, the tail on the third new line
        {"abcd", "^F^F^U3\r", "ab\n\n\ncd", 3, 0},
        // at the end of a line followed by two empty lines, newline moves onto the first
        {"ab\n\n\nc", "^E\r", "ab\n\n\nc", 1, 0},
        {"ab\n\nc", "^E\r", "ab\n\n\nc", 1, 0},
        // at char 0 the whole line moves down
        {"abc", "^O", "\nabc", 0, 0},
        {"abc", "^F^U2^O", "a\n\nbc", 0, 1},
        // newline-and-indent: blanks around point go, the new line gets the old indentation
        {"    foo", "^E^J", "    foo\n    ", 1, 4},
        {"  foo  bar", "^U6^F^J", "  foo\n  bar", 1, 2},
        // indentation 12 with tab-width 8 is one tab and four spaces
        {"\t    x", "^E^Jy", "\t    x\n\t    y", 1, 6},
    });
}

TEST(Insert, IndentationToLeftMargin) {
    const std::string margin = "ESC xset\rleft-margin\r12\r";
    expect_cases({
        {"x", margin + "^E^J", "x\n\t    ", 1, 5},
        {"x", margin + "ESC xset\rtab-width\r0\r^E^J", "x\n" + std::string(12, ' '), 1, 12},
    });
}

TEST(Insert, MarksAcrossInsertion) {
    // A mark at char 8 moves to char 3 of the new line; a mark where a character is typed
    // stays before it.
    RunResult split = edit("abcdefghij", "^U8^F^@^B^B^B\r^X^X");
    EXPECT_EQ(split.buffer().point_line, 1);
    EXPECT_EQ(split.buffer().point_char, 3);
    RunResult typed = edit("ab", "^F^@X^X^X");
    EXPECT_EQ(typed.buffer().text(), "aXb");
    EXPECT_EQ(typed.buffer().point_char, 1);
}

TEST(Insert, OverWriteMode) {
    expect_cases({
        {"abc", OVERWRITE + "xy", "xyc", 0, 2},
        {"ab", OVERWRITE + "^Ecd", "abcd", 0, 4},
        // a tab is replaced only from the last column before its tab stop
        {"a\tb", OVERWRITE + "^Fx", "ax\tb", 0, 2},
        {"abcdef\tb", OVERWRITE + "^U6^Fx", "abcdefx\tb", 0, 7},
        {"abcdefg\tb", OVERWRITE + "^U7^Fx", "abcdefgxb", 0, 8},
        // a newline still breaks the line
        {"abc", OVERWRITE + "^F\r", "a\nbc", 1, 0},
        // delete-previous-character blanks what it deletes and stays in front of it
        {"abcd", OVERWRITE + "^E^B^H", "ab d", 0, 2},
        {"abcd", OVERWRITE + "^E^B^U2^H", "a  d", 0, 1},
        {"abcd", OVERWRITE + "^E^H", "abc", 0, 3},
    });
}

TEST(Insert, QuotedInsert) {
    expect_cases({
        {"", "^Q^@", "^@", 0, 2},
        {"", "^U3^Q^@", "^@^@^@", 0, 6},
        {"", "a^Q^Jb", "a\nb", 1, 1},
        {"", "^Q^M", "\r", 0, 1},
        {"", "^^^[", "\x1b", 0, 1},
        // 255 starts a PC key, whose second code is inserted as well
        {"", "^Q{#72}", "\xffH", 0, 2},
    });
}

TEST(Insert, LongestLine) {
    const std::string full(32767, 'x');
    RunResult more = edit(full, "^Ey", long_lines_off());
    EXPECT_EQ(more.message, "[line too long]");
    EXPECT_EQ(more.buffer().text(), full);
    EXPECT_EQ(edit(full, "^Ey").buffer().text(), full + "y");
    RunResult edited = edit(full, "^E^Hy");
    EXPECT_EQ(edited.buffer().text(), full.substr(1) + "y");
    EXPECT_EQ(edited.buffer().point_char, 32767);
    RunResult split = edit(full, "^U100^F\r");
    EXPECT_EQ(split.buffer().text(), full.substr(0, 100) + "\n" + full.substr(100));
    // a count as large as an int is refused before any arithmetic on it
    for (const char* keys : {"ESC 2147483647.", "ab^AESC 2147483647^Q\t"}) {
        RunResult huge = edit("", keys);
        EXPECT_EQ(huge.message, "[line too long]") << keys;
        EXPECT_EQ(huge.buffer().text(), keys[4] == '2' ? "" : "ab") << keys;
    }
}

// Columns as large as an int: indentation that no line can hold is refused whole, and tab
// stops that far apart still add up.
TEST(Insert, HugeColumns) {
    expect_cases({
        {"  x", "^@^EESC 2147483647ESC xshift-region-right\r", "  x"},
        {"  x", "^@^EESC -2147483648ESC xshift-region-left\r", "x"},
        {"", "ESC xset\rtab-width\r2147483647\r^I^Ia^B", "\t\ta", 0, 2},
    }, long_lines_off());
    EXPECT_EQ(edit("  x", "^@^EESC 2147483647ESC xshift-region-right\r", long_lines_off()).message,
              "[line too long]");
}

// Line records are bounded by max-lines: a change that would pass it is refused whole.
TEST(Insert, CountsOfLinesBeyondMaxLinesAreRefused) {
    const std::string limit = "ESC xset\rmax-lines\r12\r";
    const struct {
        std::string keys;
        const char* message;
        std::size_t lines;
    } cases[] = {
        {"ESC 99999ESC 100^J", "[Out of lines] ", 1},
        {limit + "^U20^J", "[Out of lines] ", 1},
        {limit + "^U5^J", "", 6},
        {limit + "^U5^J^U5^J", "[Out of lines] ", 6},
    };
    for (const auto& c : cases) {
        RunResult r = edit("", c.keys);
        EXPECT_EQ(r.message, c.message) << c.keys;
        EXPECT_EQ(r.buffer().lines.size(), c.lines) << c.keys;
    }
}

} // namespace
