// Windows in a real terminal resized under the editor (TIOCSWINSZ and SIGWINCH): three windows
// shrink in proportion, a window that would keep one row goes, and the last window stays
// however small the terminal gets, and comes back whole when the terminal grows again. A 2-row
// terminal shows the last window's mode line above the message line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tarn_fixture.h"

namespace {

struct Session : Tarn {
    Session() : Tarn(with_file("a.txt", numbered_lines(100) + "\n"), "line 1") {}
    void resize(int rows) {
        pty_resize(s, rows, 80);
        pty_settle(s, 300);
    }
    // The rows that show a mode line (drawn in reverse video from column 0).
    std::vector<int> mode_lines() const {
        std::vector<int> rows;
        for (int r = 0; r < s.rows; r++)
            if (pty_row(s, r).rfind("Tarn (", 0) == 0 && pty_cell(s, r, 0).reverse) rows.push_back(r);
        return rows;
    }
};

TEST(TerminalWindows, ResizingTheTerminalScalesTheWindows) {
    Session t;
    pty_send(t.s, "\x15" "3\x18" "2"); // ^U 3 ^X 2: windows of 9, 7 and 7 rows
    pty_settle(t.s);
    EXPECT_EQ(t.mode_lines(), (std::vector<int>{8, 15, 22})) << pty_dump(t.s);
    t.resize(13); // 4, 3 and 3, and the current (bottom) window the 2 rows lost to rounding
    EXPECT_EQ(t.mode_lines(), (std::vector<int>{3, 6, 11})) << pty_dump(t.s);
    t.resize(6); // the top window would keep 1 row: it is deleted first
    EXPECT_EQ(t.mode_lines(), (std::vector<int>{1, 4})) << pty_dump(t.s);
    t.resize(2);
    EXPECT_EQ(t.mode_lines(), (std::vector<int>{0})) << pty_dump(t.s);
    t.resize(1); // whatever one row can show, the editor goes on
    t.resize(24);
    EXPECT_EQ(t.mode_lines(), (std::vector<int>{22})) << pty_dump(t.s);
    EXPECT_NE(pty_row(t.s, 0).find("line"), std::string::npos) << pty_dump(t.s);
}

} // namespace
