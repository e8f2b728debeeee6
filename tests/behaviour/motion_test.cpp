// Moving point in the headless editor: characters, lines with the goal column, words,
// sentences and the ends of the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

struct Case {
    std::string text;
    std::string keys;
    int line;
    int chr;
};

void expect_points(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        RunResult r = edit(c.text, c.keys);
        EXPECT_EQ(r.buffer().point_line, c.line) << c.text << " / " << c.keys;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.text << " / " << c.keys;
        EXPECT_EQ(r.buffer().text(), c.text) << c.keys; // motion never changes text
    }
}

TEST(Motion, Characters) {
    expect_points({
        {"ab\ncd", "^E^F", 1, 0},
        {"ab\ncd", "^N^B", 0, 2},
        {"ab\ncd", "^U4^F", 1, 1},
        {"ab\ncd", "^N^E^U-4^F", 0, 1},
        {"ab\ncd", "^U9^F", 1, 2},
        {"ab\ncd", "^B", 0, 0},
        {"abc", "^E^A", 0, 0},
        {"a\tb", "{End}^U5{Home}", 0, 0},
    });
    // running into the end of the buffer is quiet
    RunResult r = edit("ab", "^E^F");
    EXPECT_EQ(r.counts["beeps"].total, 0);
}

TEST(Motion, LinesKeepTheGoalColumn) {
    const std::string text = "0123456789ab\nabc\n0123456789ab";
    expect_points({
        {text, "^U10^F^N", 1, 3},
        {text, "^U10^F^N^N", 2, 10},
        {text, "^U10^F^N^N^P^P", 0, 10},
        {text, "^U10^F^U2^N", 2, 10},
        // another command in between takes the goal column from point anew
        {text, "^U10^F^N^B^F^N", 2, 3},
        // a goal column inside a tab puts point on the tab
        {"\tx\nabcdefgh", "^N^U5^F^P", 0, 0},
        {"ab\tx\nabcdefgh", "^N^U5^F^P", 0, 2},
        // on the last line (first line) the line commands go to its end (start)
        {"ab\ncd", "^N^F^N", 1, 2},
        {"ab\ncd", "^F^P", 0, 0},
        {"a\nb\nc", "^U5^N", 2, 0},
    });
}

TEST(Motion, LineCommandsFailAtTheVeryEnds) {
    for (const std::string keys : {"^E^N", "^P"}) {
        RunResult r = edit("ab", keys);
        EXPECT_GE(r.counts["beeps"].total, 1) << keys;
        EXPECT_EQ(r.message, "") << keys;
    }
}

TEST(Motion, Words) {
    expect_points({
        {"one two three", "ESC f", 0, 3},
        {"one two three", "ESC fESC f", 0, 7},
        {"one two", "^U3ESC f", 0, 7},
        {"one two three", "^EESC b", 0, 8},
        {"one two three", "^E^U2ESC b", 0, 4},
        {"one two", "^E^U5ESC b", 0, 0},
        {"foo_bar", "ESC f", 0, 3},
        {"one\n  two", "ESC fESC f", 1, 5},
        {"one\n  two", "^N^EESC bESC b", 0, 0},
        {"  ", "ESC f", 0, 2},
    });
}

TEST(Motion, Sentences) {
    expect_points({
        {"One. Two. Three.", "ESC e", 0, 4},
        {"One. Two. Three.", "^U2ESC e", 0, 9},
        {"He said \"Hi.\" Then.", "ESC e", 0, 13},
        {"Is it? Yes.", "ESC e", 0, 6},
        // past the blank line to the end of the next paragraph's first sentence
        {"First one.\n\nSecond one. More.", "^EESC e", 2, 11},
        {"First one\n\nSecond.", "ESC e", 0, 9},
        {"No end here", "ESC e", 0, 11},
        // backward: the first letter of this sentence, then of the one before
        {"One. Two three.", "^E^U3^BESC a", 0, 5},
        {"One. Two three.", "^E^U3^BESC aESC a", 0, 0},
        {"One. Two three.", "^E^U3^B^U-1ESC e", 0, 5},
        {"One. Two. Three.", "^U-2ESC a", 0, 9},
        // a count stops once a sentence motion no longer moves point
        {"One.\n\n", "ESC 999999999ESC e", 1, 0},
        {"\n\nOne.", "ESC >ESC 999999999ESC a", 0, 0},
    });
    // Each step back over a blank line looks forward only as far as where it began; looking
    // to the end of the buffer made this take 131,072 times as long as walking it once.
    const std::string blank(1 << 17, '\n');
    expect_points({
        {"One." + blank, "ESC >ESC a", 0, 0},
        {"One. Two." + blank, "ESC >ESC a", 0, 5},
    });
}

TEST(Motion, EndsOfTheBuffer) {
    std::string text;
    for (int i = 0; i < 40; i++) text += "line " + std::to_string(i) + (i < 39 ? "\n" : "");
    expect_points({
        {text, "ESC >", 39, 7},
        {text, "ESC >ESC <", 0, 0},
        {text, "{C-End}", 39, 7},
    });
    // far jumps push the mark, near ones do not
    RunResult far = edit(text, "^U30^NESC <");
    EXPECT_EQ(far.message, "[Point pushed]");
    RunResult back = edit(text, "^U30^NESC <^X^X");
    EXPECT_EQ(back.buffer().point_line, 30);
    RunResult near = edit(text, "^U10^NESC <");
    EXPECT_NE(near.message, "[Point pushed]");
    EXPECT_EQ(near.buffer().point_line, 0);
}

} // namespace
