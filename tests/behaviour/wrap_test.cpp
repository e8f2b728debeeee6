// Long lines on the screen: wrapped on rows of their own with `wrap-long-lines` on (the rows
// and their marks, ^N/^P by rows, the cursor, the mouse, windows), shifted sideways with it off;
// and edits anywhere in a line longer than the column tables' step, which the consistency check
// of every command compares with a walk from the line's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/runner.h"

namespace {

const std::string WRAP_ON = "ESC xset\rwrap-long-lines\ron\r";
const std::string MOUSE_ON = "ESC xset\rmouse\ron\r";

// 63 characters, three and a half rows of 18 columns (a terminal 20 wide): a row's text takes
// all but the last two columns, the one before the last holds the mark.
std::string long_line() {
    std::string s;
    for (int i = 0; i < 63; i++) s += static_cast<char>('a' + i % 26);
    return s;
}

RunOptions narrow(const std::string& text) {
    RunOptions o;
    o.rows = 10;
    o.cols = 20;
    o.files = {{"a.txt", text}};
    o.args = {"a.txt"};
    return o;
}

RunResult run(const std::string& keys, const RunOptions& o) {
    RunResult r = run_tarn(keys, o);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    return r;
}

TEST(Wrap, ALongLineTakesRowsEndingInTheMark) {
    const std::string line = long_line();
    const RunResult r = run(WRAP_ON, narrow("top\n" + line + "\nend\n"));
    EXPECT_EQ(r.row(0), "top");
    EXPECT_EQ(r.row(1), line.substr(0, 18) + "\\");
    EXPECT_EQ(r.row(2), line.substr(18, 18) + "\\");
    EXPECT_EQ(r.row(3), line.substr(36, 18) + "\\");
    EXPECT_EQ(r.row(4), line.substr(54));
    EXPECT_EQ(r.row(5), "end");
    // The mode line and the message line are those of an unwrapped screen.
    const RunResult off = run("ESC xset\rwrap-long-lines\roff\r", narrow("top\n" + line + "\nend\n"));
    EXPECT_EQ(r.row(8), off.row(8));
    EXPECT_EQ(off.row(1), line.substr(0, 18) + "!");
    EXPECT_EQ(off.row(2), "end");
}

// Numbered, a row holds 8 columns less; its continuation rows have no number.
TEST(Wrap, NumberedLinesWrapNarrower) {
    const std::string line = long_line();
    const RunResult r = run(WRAP_ON + "ESC xnumber-lines-in-window\r", narrow("top\n" + line + "\n"));
    EXPECT_EQ(r.row(1), "     2  " + line.substr(0, 10) + "\\");
    EXPECT_EQ(r.row(2), "        " + line.substr(10, 10) + "\\");
    EXPECT_EQ(r.row(7), "        " + line.substr(60));
    // Numbering taken away again draws every row anew.
    const RunResult back = run(WRAP_ON + "ESC xnumber-lines-in-window\rESC xnumber-lines-in-window\r",
                               narrow("top\n" + line + "\n"));
    EXPECT_EQ(back.row(2), line.substr(18, 18) + "\\");
}

// Point and the cursor after keys from the start of "top" (line 0); the long line is line 1.
TEST(Wrap, MotionAndTheCursorGoByRows) {
    struct Case {
        std::string keys;
        int line, chr;
        int cursor_row, cursor_col;
    };
    const std::vector<Case> cases = {
        {"^F^F^N", 1, 2, 1, 2},
        {"^F^F^N^N", 1, 20, 2, 2},       // the goal column is kept within the row
        {"^F^F^N^N^N^N", 1, 56, 4, 2},
        {"^F^F^N^N^N^N^N", 2, 2, 5, 2},  // the line's last row goes on to the next line
        {"^N^E", 1, 63, 4, 9},
        {"^N^E^P", 1, 45, 3, 9},
        {"^N^E^P^P^P^P", 0, 3, 0, 3},    // a goal past the row's end: the row's last character
        {"^N^F^F^F^N^N^N^P", 1, 39, 3, 3},
        {"^N^E^B^B^B^B^B^B^B^B^B^B", 1, 53, 3, 17},
        {"^N^E^N^P", 1, 63, 4, 9},       // the goal column 9 outlives a shorter line
        {"ESC >^P^N^N", 2, 3, 5, 3},     // on the buffer's last line ^N goes to its end
    };
    const std::string line = long_line();
    for (const Case& c : cases) {
        const RunResult r = run(WRAP_ON + c.keys, narrow("top\n" + line + "\nend"));
        EXPECT_EQ(r.buffer().point_line, c.line) << c.keys;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.keys;
        EXPECT_EQ(r.cursor_row, c.cursor_row) << c.keys;
        EXPECT_EQ(r.cursor_col, c.cursor_col) << c.keys;
    }
}

// The wheel scrolls by rows; point follows to the top row when it leaves the window.
TEST(Wrap, TheWheelScrollsByRows) {
    std::string line;
    for (int i = 0; i < 18 * 20; i++) line += static_cast<char>('0' + i / 18 % 10);
    const RunResult r = run(MOUSE_ON + WRAP_ON + "{mouse wheel-down press 2 2}", narrow(line + "\n"));
    EXPECT_EQ(r.row(0), std::string(18, '3') + "\\");
    EXPECT_EQ(r.buffer().point_char, 3 * 18);
    const RunResult back = run(MOUSE_ON + WRAP_ON + "{mouse wheel-down press 2 2}{mouse wheel-up press 2 2}",
                               narrow(line + "\n"));
    EXPECT_EQ(back.row(0), std::string(18, '0') + "\\");
    EXPECT_EQ(back.buffer().point_char, 3 * 18); // still shown
}

TEST(Wrap, AClickOnARowGoesToThatPartOfTheLine) {
    struct Case {
        int row, col;
        int line, chr;
    };
    const std::vector<Case> cases = {
        {3, 5, 1, 41},  // a continuation row
        {2, 18, 1, 35}, // its mark: the row's last character
        {4, 15, 1, 63}, // past the end of the last row: the line's end
        {5, 1, 2, 1},   // the line after
    };
    const std::string line = long_line();
    for (const Case& c : cases) {
        const std::string click = "{mouse left press " + std::to_string(c.row) + " " + std::to_string(c.col) + "}";
        const RunResult r = run(MOUSE_ON + WRAP_ON + click, narrow("top\n" + line + "\nend\n"));
        EXPECT_EQ(r.buffer().point_line, c.line) << c.row << " " << c.col;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.row << " " << c.col;
    }
}

// A line taller than the window shows the rows around point, and typing at its end keeps the
// cursor on the last row.
TEST(Wrap, ALineTallerThanTheWindowShowsTheRowsAroundPoint) {
    std::string line;
    for (int i = 0; i < 18 * 20; i++) line += static_cast<char>('0' + i / 18 % 10);
    const RunResult r = run(WRAP_ON + "^EXY", narrow(line + "\n"));
    EXPECT_EQ(r.buffer().point_char, 18 * 20 + 2);
    EXPECT_EQ(r.row(r.cursor_row), "XY");
    EXPECT_EQ(r.cursor_col, 2);
    EXPECT_EQ(r.row(r.cursor_row - 1), std::string(18, '9') + "\\");
    const RunResult start = run(WRAP_ON + "^EXY^A", narrow(line + "\n"));
    EXPECT_EQ(start.row(start.cursor_row), std::string(18, '0') + "\\");
    EXPECT_EQ(start.cursor_col, 0);
    // ^L puts point's row in the middle of the window, ESC 0 ^L at its top.
    const RunResult centred = run(WRAP_ON + "^EXY^L", narrow(line + "\n"));
    EXPECT_EQ(centred.cursor_row, 4);
    EXPECT_EQ(centred.row(4), "XY");
    const RunResult top = run(WRAP_ON + "^EXY^B^B^B^B^B^B^B^B^B^B^B^B^B^B^B^B^B^B^BESC 0^L", narrow(line + "\n"));
    EXPECT_EQ(top.cursor_row, 0);
    EXPECT_EQ(top.row(0), std::string(18, '9') + "\\");
}

// With scroll-step 1 the window follows point out of it by one row at a time, in a line.
TEST(Wrap, ScrollStepMovesTheWindowByRows) {
    std::string line;
    for (int i = 0; i < 18 * 20; i++) line += static_cast<char>('0' + i / 18 % 10);
    const std::string step = WRAP_ON + "ESC xset\rscroll-step\r1\r";
    const RunResult down = run(step + "^N^N^N^N^N^N^N^N^N", narrow(line + "\n"));
    EXPECT_EQ(down.cursor_row, 7);
    EXPECT_EQ(down.row(0), std::string(18, '2') + "\\");
    const RunResult up = run(step + "^N^N^N^N^N^N^N^N^N^P^P^P^P^P^P^P^P", narrow(line + "\n"));
    EXPECT_EQ(up.cursor_row, 0);
    EXPECT_EQ(up.row(0), std::string(18, '1') + "\\");
}

// Paging goes by rows through a line of 20 rows (and the row of its end): 7 a page in a window
// of 8 text rows, point to the top row's start; once the last row is shown the bell rings.
TEST(Wrap, PagingGoesByRows) {
    std::string line;
    for (int i = 0; i < 18 * 20; i++) line += static_cast<char>('0' + i / 18 % 10);
    struct Case {
        std::string keys;
        int chr;
        char top;
    };
    const std::vector<Case> cases = {
        {"^V", 7 * 18, '7'},
        {"^V^V", 14 * 18, '4'},
        {"^V^VESC v", 7 * 18, '7'},
    };
    for (const Case& c : cases) {
        const RunResult r = run(WRAP_ON + c.keys, narrow(line + "\n"));
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.keys;
        EXPECT_EQ(r.row(0), std::string(18, c.top) + "\\") << c.keys;
        EXPECT_EQ(r.cursor_row, 0) << c.keys;
    }
    // ESC . and ESC , go to the window's last and first rows.
    const RunResult last = run(WRAP_ON + "^VESC .", narrow(line + "\n"));
    EXPECT_EQ(last.buffer().point_char, 14 * 18 + 17);
    EXPECT_EQ(last.cursor_row, 7);
    const RunResult first = run(WRAP_ON + "^VESC .ESC ,", narrow(line + "\n"));
    EXPECT_EQ(first.buffer().point_char, 7 * 18);
    const RunResult end = run(WRAP_ON + "^V^V^V", narrow(line + "\n"));
    EXPECT_EQ(end.counts.at("beeps").total, 1);
    EXPECT_EQ(end.buffer().point_char, 14 * 18);
}

// Colour follows a wrapped line onto its continuation rows, from the state the line begins in
// (inside a comment opened on the line before), and the next line keeps its own.
TEST(Wrap, ContinuationRowsTakeTheColoursOfTheirLine) {
    RunOptions o = narrow("/*\n" + long_line() + " */ int y;\nint z;\n");
    o.files = {{"a.c", o.files[0].second}};
    o.args = {"a.c"};
    const RunResult r = run("ESC xset\rsyntax-colouring\ron\r" + WRAP_ON, o);
    const RunResult plain = run(WRAP_ON, o);
    const std::uint16_t comment = r.attrs[0][0];
    EXPECT_NE(comment, plain.attrs[0][0]);
    for (int row : {1, 2, 3}) EXPECT_EQ(r.attrs[row][0], comment) << row;
    EXPECT_EQ(r.row(4), "cdefghijk */ int y\\");
    const std::uint16_t keyword = r.attrs[4][13];
    EXPECT_NE(keyword, comment);
    EXPECT_EQ(r.row(6), "int z;");
    EXPECT_EQ(r.attrs[6][0], keyword);
}

// Split windows on one buffer each show the line wrapped; an edit in one is seen in both.
TEST(Wrap, SplitWindowsShowTheSameRows) {
    const std::string line = long_line();
    RunOptions o = narrow("top\n" + line + "\n");
    o.rows = 16;
    const RunResult r = run(WRAP_ON + "^X2^N^E!", o);
    // The upper window has rows 0 to 6 and its mode line on 7; the lower one 8 to 14.
    for (int top : {0, 8}) {
        std::vector<std::string> rows;
        for (int k = 0; k < 5; k++) rows.push_back(r.row(top + k));
        EXPECT_EQ(rows, (std::vector<std::string>{"top", line.substr(0, 18) + "\\", line.substr(18, 18) + "\\",
                                                 line.substr(36, 18) + "\\", line.substr(54) + "!"}))
            << top;
    }
    EXPECT_EQ(r.cursor_row, 12);
    EXPECT_EQ(r.cursor_col, 10);
}

// One window taking the rows of another that is deleted draws them as its own, continuation
// rows included (the sanitizer build sees a row still naming the deleted window).
TEST(Wrap, AWindowThatTakesTheRowsOfADeletedOneDrawsThemAsItsOwn) {
    std::string line;
    for (int i = 0; i < 18 * 20; i++) line += static_cast<char>('0' + i / 18 % 10);
    RunOptions o = narrow(line + "\n");
    o.rows = 24;
    for (const std::string keys : {"^X2^X1", "^X2^Xo^X1"}) {
        const RunResult r = run(WRAP_ON + keys, o);
        for (int row = 0; row < 20; row++)
            EXPECT_EQ(r.row(row), std::string(18, static_cast<char>('0' + row % 10)) + "\\") << keys << " " << row;
    }
}

TEST(Wrap, AWideCharacterThatWouldCrossARowsEndBeginsTheNextRow) {
    RunOptions o = narrow(std::string(17, 'a') + "\xe6\xbc\xa2" + "b\n");
    o.env = {{"LANG", "C.UTF-8"}};
    const RunResult r = run(WRAP_ON + "^E^B^B", o);
    EXPECT_EQ(r.row(0), std::string(17, 'a') + " \\");
    EXPECT_EQ(r.row(1), "\xe6\xbc\xa2" "b");
    EXPECT_EQ(r.cursor_row, 1);
    EXPECT_EQ(r.cursor_col, 0);
    const RunResult up = run(WRAP_ON + "^E^B^B^P^N", o);
    EXPECT_EQ(up.buffer().point_char, 17);
    // A cluster of a letter and its mark stays whole at the edge too.
    RunOptions mark = narrow(std::string(17, 'a') + "e\xcc\x81" "b\n");
    mark.env = o.env;
    const RunResult m = run(WRAP_ON, mark);
    EXPECT_EQ(m.row(0), std::string(17, 'a') + "e\xcc\x81\\");
    EXPECT_EQ(m.row(1), "b");
}

// A variation selector typed after a character one column wide at a row's end makes it two
// columns wide: it then begins the next row, in a line long enough for its places to be noted.
TEST(LongLineColumns, ACharacterThatGrowsWiderAtARowsEndMovesToTheNextRow) {
    RunOptions o = narrow(std::string(269, 'a') + "\xf0\x9f\x85\xb0" "bcd\n");
    o.env = {{"LANG", "C.UTF-8"}};
    const RunResult r = run(WRAP_ON + "^E^B^B^B\xef\xb8\x8f", o);
    EXPECT_EQ(r.buffer().point_char, 276);
    EXPECT_EQ(r.cursor_col, 2);
    EXPECT_EQ(r.row(r.cursor_row), "\xf0\x9f\x85\xb0\xef\xb8\x8f" "bcd");
    EXPECT_EQ(r.row(r.cursor_row - 1), std::string(17, 'a') + " \\");
}

// Edits at both ends and in the middle of a line of some thousand bytes, with tabs and
// control characters among them; the headless editor aborts if a column it noted went wrong.
TEST(LongLineColumns, EditsAnywhereKeepTheColumnsOfTheLine) {
    std::string line;
    for (int i = 0; i < 300; i++) line += i % 7 == 0 ? "\t" : i % 11 == 0 ? "\x01" : "word ";
    const std::vector<std::string> scripts = {
        "^EXYZ^B^B^Ddone",                     // the end
        "^E^A^F^F\tq^D^D",                     // the start, after the end was walked
        "ESC 600^F^E^A ESC 600^F^K^Y^Y",       // the middle: a kill and two yanks
        "^E ESC 700^B\x01^_^_",                 // typed and taken back
        "^E ESC 400^B ESC u ESC c^T",          // case and transpose
        "ESC xset\rtab-width\r3\r^E ESC 300^B!", // another tab width
        "^E{wait}" + WRAP_ON + "ESC 500^Bab^D",
    };
    for (const std::string& keys : scripts) {
        RunOptions o = narrow(line + "\nnext\n");
        o.cols = 80;
        const RunResult r = run(keys + "^N^P^E", o);
        EXPECT_EQ(r.buffer().point_line, 0) << keys;
    }
}

} // namespace
