// The display through the headless editor: the screen at start, what a keystroke costs on the
// terminal, the window keys, a buffer killed under two windows, terminal resizing, typeout and
// the paging commands.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "behaviour/runner.h"

namespace {

// Row r with the highlighted blanks of the mode line read as spaces.
std::string shown(const RunResult& r, int row) {
    std::string s = r.row(row);
    for (char& c : s)
        if (c == '\xff') c = ' ';
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The rows that hold a mode line.
std::vector<int> mode_line_rows(const RunResult& r) {
    std::vector<int> rows;
    for (int i = 0; i < r.rows - 1; i++)
        if (shown(r, i).rfind("Tarn (", 0) == 0) rows.push_back(i);
    return rows;
}

std::string numbered_lines(int n) {
    std::string s;
    for (int i = 1; i <= n; i++) s += "line " + std::to_string(i) + "\n";
    return s;
}

RunResult edit(const std::string& keys, int lines = 100, int rows = 24) {
    RunOptions o;
    o.files = {{"a.txt", numbered_lines(lines)}};
    o.args = {"a.txt"};
    o.rows = rows;
    return run_tarn(keys, o);
}

TEST(Display, ScreenAtStart) {
    RunResult r = run_tarn("");
    EXPECT_EQ(shown(r, 0), "");
    EXPECT_TRUE(std::regex_match(shown(r, 22), std::regex(R"(Tarn \(\w+\)   \[Main:\d+\]  "\[No file\]"  -  \S+ +\(\d\d:\d\d\))")))
        << shown(r, 22);
    EXPECT_EQ(r.attr_row(22), std::string(79, 'm') + "t");
    EXPECT_EQ(r.cursor_row, 0);
    EXPECT_EQ(r.cursor_col, 0);
}

TEST(Display, AKeystrokeCostsOnlyTheCellsItChanges) {
    RunOptions o;
    o.files = {{"a.txt", "hello world\n"}};
    o.args = {"a.txt"};
    // The first character also marks the buffer modified in the mode line; the second shows
    // the cost of a character typed in the middle of a line: the cells to its right.
    RunResult r = run_tarn("^F^F^Fxy", o);
    EXPECT_EQ(shown(r, 0), "helxylo world");
    EXPECT_LE(r.counts["bytes"].since_last_key, 10);
    EXPECT_EQ(r.counts["scrolls"].since_last_key, 0);
    RunResult idle = run_tarn("^F^F^F^B", o); // moving the cursor sends no cells
    EXPECT_EQ(idle.counts["bytes"].since_last_key, 0);
}

TEST(Display, KillingALineScrollsTheRowsBelow) {
    RunResult r = edit("^N^N^N^N^K^K");
    EXPECT_EQ(shown(r, 4), "line 6");
    EXPECT_EQ(shown(r, 21), "line 23");
    EXPECT_EQ(r.counts["scrolls"].since_last_key, 1);
    EXPECT_LE(r.counts["bytes"].since_last_key, 10);
}

TEST(Display, WindowKeys) {
    struct Case {
        std::string keys;
        std::vector<int> mode_lines;
        std::string message;
    };
    const Case cases[] = {
        {"^X2", {11, 22}, ""},
        {"^U3^X2", {8, 15, 22}, ""},
        {"^X2^X2^X1", {22}, ""},
        {"^X2^X\\^", {10, 22}, ""}, // grow-window takes a row from the window above
        {"^X2^Xd", {22}, ""},
        {"^Xd", {22}, "You only have one window!"},
        {"^Xn", {22}, "You only have one window!"},
    };
    for (const Case& c : cases) {
        RunResult r = edit(c.keys);
        EXPECT_EQ(mode_line_rows(r), c.mode_lines) << c.keys;
        EXPECT_EQ(r.message, c.message) << c.keys;
    }
    RunResult tiny = edit("^X2", 100, 4); // a window of 3 rows cannot be split
    EXPECT_EQ(tiny.message, "Resulting window would be too small.");
    EXPECT_EQ(mode_line_rows(tiny), (std::vector<int>{2}));
}

TEST(Display, ShowingABufferInAnotherWindow) {
    struct Case {
        std::string keys;
        std::string top, bottom; // the buffers of the two mode lines
        int cursor_row;
        std::string message;
    };
    const Case cases[] = {
        // ^X 4 F with one window: split, the file in the lower window, the upper one unchanged
        {"^X4fb.txt\r", "[a.txt:", "[b.txt:", 12, ""},
        {"^X4BMain\r", "[a.txt:", "[Main:", 12, ""},
        {"^X2^X4z", "[a.txt:", "[a.txt:", 12, "T: find-tag, ^T: find-tag-at-point, F: find-file, B: select-buffer."},
        // goto-window-with-buffer: another window showing it, else the buffer pops up
        {"^X2ESC xgoto-window-with-buffer\ra.txt\r", "[a.txt:", "[a.txt:", 0, ""},
        {"ESC xgoto-window-with-buffer\rMain\r", "[a.txt:", "[Main:", 12, ""},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.files = {{"a.txt", numbered_lines(30)}, {"b.txt", "bee\n"}};
        o.args = {"a.txt"};
        RunResult r = run_tarn(c.keys, o);
        ASSERT_EQ(mode_line_rows(r), (std::vector<int>{11, 22})) << c.keys;
        EXPECT_NE(shown(r, 11).find(c.top), std::string::npos) << c.keys;
        EXPECT_NE(shown(r, 22).find(c.bottom), std::string::npos) << c.keys;
        EXPECT_EQ(shown(r, 0), "line 1") << c.keys;
        EXPECT_EQ(r.cursor_row, c.cursor_row) << c.keys;
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.keys;
    }
}

TEST(Display, TwoWindowsOnOneBufferKeepSeparatePoints) {
    // The bottom window goes to line 4, the top one to line 2; back in the bottom one point is
    // on line 4 again, and each window shows its own cursor.
    RunResult r = edit("^X2^N^N^N^Xo^N^Xn");
    EXPECT_EQ(r.buffer().point_line, 3);
    EXPECT_EQ(r.cursor_row, 15);
    RunResult back = edit("^X2^N^N^N^Xo^N^Xn^Xp");
    EXPECT_EQ(back.buffer().point_line, 1);
    EXPECT_EQ(back.cursor_row, 1);
}

TEST(Display, DeletingTheTopWindowLeavesTheTextBelowInPlace) {
    RunResult before = edit("^X2^U50^N");
    RunResult after = edit("^X2^U50^N^Xo^Xd");
    EXPECT_EQ(mode_line_rows(after), (std::vector<int>{22}));
    for (int row = 12; row < 22; row++) EXPECT_EQ(shown(after, row), shown(before, row)) << row;
    EXPECT_EQ(after.cursor_row, before.cursor_row); // point stays on its screen row
}

TEST(Display, KillingABufferShownInTwoWindows) {
    RunResult r = edit("^X2^Xk\r");
    EXPECT_EQ(r.find_buffer("a.txt"), nullptr);
    EXPECT_EQ(r.buffer().name, "Main");
    std::vector<int> rows = mode_line_rows(r);
    EXPECT_EQ(rows, (std::vector<int>{11, 22}));
    for (int row : rows) EXPECT_NE(shown(r, row).find("[Main:"), std::string::npos) << row;
}

TEST(Display, ResizingShrinksWindowsInProportion) {
    // Windows of 9, 7 and 7 rows on 23; at 13 rows (12 for windows) they get 4, 3 and 3, and
    // the current (bottom) window the 2 rows lost to rounding.
    RunResult r = edit("^U3^X2{size 13x80}^L");
    EXPECT_EQ(r.rows, 13);
    EXPECT_EQ(mode_line_rows(r), (std::vector<int>{3, 6, 11}));
    RunResult smaller = edit("^U3^X2{size 13x80}{size 6x80}^L"); // the top one would keep 1 row
    EXPECT_EQ(mode_line_rows(smaller), (std::vector<int>{1, 4}));
    RunResult tiny = edit("^U3^X2{size 2x80}^L"); // never the last window: its mode line only
    EXPECT_EQ(mode_line_rows(tiny), (std::vector<int>{0}));
    RunResult again = edit("^U3^X2{size 2x80}^L{size 24x80}^L");
    EXPECT_EQ(mode_line_rows(again), (std::vector<int>{22}));
    EXPECT_EQ(shown(again, 0), "line 1");
}

TEST(Display, TypeoutPausesAndHandsBackTheKey) {
    RunResult paused = edit("^X^B");
    bool found = false;
    for (int row = 0; row < 22; row++) found = found || shown(paused, row) == "--end--";
    EXPECT_TRUE(found);
    // A letter ends the listing and runs as a command; ^G only ends it.
    EXPECT_EQ(edit("^X^Bq").buffer().lines[0], "qline 1");
    RunResult quit = edit("^X^B^G");
    EXPECT_EQ(quit.buffer().lines[0], "line 1");
    EXPECT_EQ(shown(quit, 0), "line 1"); // the rows under the listing are painted again
}

// redraw-display while a prompt is answered must leave the window on its own buffer: on a
// two-row terminal, where no redisplay puts it back, a line typed afterwards was never linked
// and saving it crashed after the file had been emptied.
TEST(Display, RedrawInAPromptLeavesTheWindowOnItsBuffer) {
    for (int rows : {2, 24}) {
        RunOptions o;
        o.args = {"a.txt"};
        o.rows = rows;
        RunResult r = run_tarn("ESC xc\r^L^G^Jab^X^S", o);
        EXPECT_EQ(r.exit_status, 0) << r.output;
        EXPECT_EQ(r.files["a.txt"], "\nab\n") << rows;
        EXPECT_EQ(r.buffer().lines, (std::vector<std::string>{"", "ab", ""})) << rows;
    }
}

// A window keeps hold of lines of its own buffer between redisplays: when the lines it starts
// at are deleted, and when a buffer is switched to inside a prompt (Alt-1 is select-buffer-1).
TEST(Display, WindowsNeverHoldLinesOfOtherListsBetweenRedisplays) {
    const struct {
        const char* keys;
        bool typeahead;
        const char* text;
    } cases[] = {
        {"^J^Z^?^Z", true, ""},
        {"ab^Jcd^Z^A^?^Z", false, "abcd"},
        {"ESC xtext-mode{#120}\r^X2x", false, "x"},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.args = {"a.txt"};
        o.typeahead = c.typeahead;
        RunResult r = run_tarn(c.keys, o);
        EXPECT_EQ(r.exit_status, 0) << c.keys << r.output;
        EXPECT_EQ(r.buffer().name, "a.txt") << c.keys;
        EXPECT_EQ(r.buffer().text(), c.text) << c.keys;
    }
}

TEST(Display, PagingCommands) {
    RunResult r = edit("^V");
    EXPECT_EQ(shown(r, 0), "line 22");
    EXPECT_EQ(r.buffer().point_line, 21);
    RunResult end = edit("^V", 10);
    EXPECT_EQ(end.counts["beeps"].since_last_key, 1);
    EXPECT_EQ(shown(end, 0), "line 1");
    EXPECT_EQ(shown(edit("^V^U2^Z"), 0), "line 24"); // scroll-up by the argument
    EXPECT_EQ(shown(edit("^VESC v"), 0), "line 1");
    // counts as large as an int go as far as the buffer goes
    EXPECT_EQ(edit("^VESC -2147483647ESC xbeginning-of-window\r").buffer().point_line, 0);
    EXPECT_EQ(edit("ESC -2147483647ESC xend-of-window\r").buffer().point_line, 100);
    RunResult redraw = edit("ESC ^L");
    EXPECT_EQ(redraw.counts["clear_screens"].since_last_key, 1);
    EXPECT_EQ(shown(redraw, 0), "line 1");
}

} // namespace

// A key typed while the screen is being redrawn stops the drawing within 256 characters, and
// the pass after the key completes the screen.
TEST(Display, TypeaheadStopsARedrawWhichCompletesAfterwards) {
    RunOptions o;
    std::string text;
    for (int i = 0; i < 30; i++) text += std::string(70, static_cast<char>('a' + i % 26)) + "\n";
    o.files = {{"a.txt", text}};
    o.args = {"a.txt"};
    const RunResult whole = run_tarn("ESC ^L", o);
    const RunResult cut = run_tarn("ESC ^L{after 100}^A", o);
    ASSERT_TRUE(whole.exhausted && cut.exhausted) << cut.output;
    const long redraw = whole.counts.at("bytes").since_last_key;
    const long before_redraw = whole.counts.at("bytes").total - redraw;
    const long cut_short = cut.counts.at("bytes").total - cut.counts.at("bytes").since_last_key -
                           before_redraw;
    EXPECT_GT(redraw, 1500);
    EXPECT_GE(cut_short, 100);
    EXPECT_LE(cut_short, 100 + 256 + 16); // a cursor move may follow the last character
    for (int row = 0; row < 22; row++) EXPECT_EQ(cut.row(row), whole.row(row)) << row;
}
