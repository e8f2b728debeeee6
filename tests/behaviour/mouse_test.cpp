// The mouse with the `mouse` variable on: clicks in text and on mode lines, the wheel, drags;
// and with it off, reports that change nothing and never arrive as keys.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

const std::string MOUSE_ON = "ESC xset\rmouse\ron\r";

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; i++) text += "line " + std::to_string(i) + "\n";
    return text;
}

const std::string B_TEXT = "\tbx\nb2\n";

// Two windows from -w: a.txt on rows 0 to 10 with its mode line on 11, b.txt on rows 12 to 21
// with its mode line on 22; b.txt's is the current one.
RunResult two_windows(const std::string& keys, const std::string& b_text = B_TEXT) {
    RunOptions o;
    o.files = {{"a.txt", numbered_lines(30)}, {"b.txt", b_text}};
    o.args = {"-w", "a.txt", "b.txt"};
    RunResult r = run_tarn(MOUSE_ON + keys, o);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    return r;
}

std::string click(int row, int col) {
    return "{mouse left press " + std::to_string(row) + " " + std::to_string(col) + "}{mouse left release " +
           std::to_string(row) + " " + std::to_string(col) + "}";
}

TEST(Mouse, AClickInTextMovesPointByDisplayColumnAndSelectsTheWindow) {
    struct Case {
        int row, col;
        std::string buffer;
        int line, chr;
    } cases[] = {
        {2, 3, "a.txt", 2, 3},
        {12, 9, "b.txt", 0, 2},   // the tab covers columns 0 to 7: column 9 is the 'x'
        {12, 4, "b.txt", 0, 0},   // inside the tab
        {13, 40, "b.txt", 1, 2},  // past the end of the line
        {18, 1, "b.txt", 2, 0},   // below the end of the buffer: its last line
    };
    for (const Case& c : cases) {
        RunResult r = two_windows(click(c.row, c.col));
        EXPECT_EQ(r.buffer().name, c.buffer) << c.row << " " << c.col;
        EXPECT_EQ(r.buffer().point_line, c.line) << c.row << " " << c.col;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.row << " " << c.col;
    }
}

// In the utf-8 mode a click lands on a whole cluster: a letter with its marks, a wide one.
TEST(Mouse, AClickTakesAWholeCluster) {
    const std::string text = "e\u0302\u0323\u6f22\u0e1b\u0e48x\n"; // columns 0, 1-2, 3, 4
    struct Case {
        int col, chr;
    } cases[] = {{0, 0}, {1, 5}, {2, 5}, {3, 8}, {4, 14}};
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"LANG", "C.UTF-8"}};
        o.files = {{"u.txt", text}};
        o.args = {"u.txt"};
        RunResult r = run_tarn(MOUSE_ON + click(0, c.col), o);
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.col;
    }
}

TEST(Mouse, AClickOnAShiftedRowCountsTheColumnsShiftedOut) {
    RunOptions o;
    o.files = {{"long.txt", std::string(100, 'x') + "\n"}};
    o.args = {"long.txt"};
    // At the end of the line the row shows "!" and then the text from column 60 on.
    RunResult r = run_tarn(MOUSE_ON + "^E" + click(0, 5), o);
    EXPECT_EQ(r.row(0).substr(0, 2), "!x");
    EXPECT_EQ(r.buffer().point_char, 64);
    // A report far right of the screen is the row's last cell, with no overflow on the way.
    r = run_tarn(MOUSE_ON + "^E" + click(0, 2147483647), o);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(r.buffer().point_char, 100);
}

TEST(Mouse, AClickOnAModeLineSelectsItsWindowAndLeavesPoint) {
    RunResult r = two_windows(click(2, 0) + click(22, 5) + "Z" + click(11, 0) + "Y");
    EXPECT_EQ(r.buffer().name, "a.txt");
    EXPECT_EQ(r.find_buffer("b.txt")->text(), "Z\tbx\nb2\n");
    EXPECT_EQ(r.buffer().point_line, 2);
    EXPECT_EQ(r.buffer().lines[2], "Yline 3");
}

TEST(Mouse, TheWheelScrollsTheWindowUnderThePointerByThreeLines) {
    const std::string in_a = click(0, 0);
    RunResult down = two_windows(in_a + "{mouse wheel-down press 3 0}{mouse wheel-down press 3 0}");
    EXPECT_EQ(down.row(0), "line 7");
    EXPECT_EQ(down.buffer().point_line, 6); // out of sight, point went to the new top
    RunResult back = two_windows(in_a + "{mouse wheel-down press 3 0}{mouse wheel-up press 3 0}");
    EXPECT_EQ(back.row(0), "line 1");
    // Over the other window: that window scrolls, the current one stays as it was.
    RunResult other = two_windows(in_a + "{mouse wheel-down press 14 0}", numbered_lines(20));
    EXPECT_EQ(other.buffer().name, "a.txt");
    EXPECT_EQ(other.row(12), "line 4");
    EXPECT_EQ(other.row(0), "line 1");
}

TEST(Mouse, ADragSetsTheMarkWhereTheButtonWentDown) {
    RunResult r = two_windows(click(5, 0) + "{mouse left press 0 2}{mouse left drag 1 3}{mouse left drag 2 4}"
                              "{mouse left release 2 4}^W");
    EXPECT_EQ(r.buffer().lines[0], "li 3");
    EXPECT_EQ(r.buffer().point_line, 0);
    EXPECT_EQ(r.buffer().point_char, 2);
}

TEST(Mouse, OffByDefaultAndNeverKeys) {
    RunOptions o;
    o.files = {{"a.txt", numbered_lines(30)}};
    o.args = {"a.txt"};
    RunResult r = run_tarn("^N" + click(5, 3) + "{mouse wheel-down press 3 0}{mouse other press 0 0}", o);
    EXPECT_EQ(r.buffer().text(), numbered_lines(30));
    EXPECT_EQ(r.buffer().point_line, 1);
    EXPECT_EQ(r.row(0), "line 1");
    EXPECT_EQ(r.counts["beeps"].total, 0);
    EXPECT_FALSE(r.buffer().modified);
}

TEST(Mouse, IsIgnoredWhileAPromptIsAnswered) {
    RunResult r = two_windows("^X^W" + click(2, 1) + "c.txt\r");
    EXPECT_EQ(r.buffer().name, "b.txt"); // the click on a.txt's text did not select it
    EXPECT_EQ(r.files["c.txt"], B_TEXT);
}

} // namespace
