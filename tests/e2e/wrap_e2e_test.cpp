// Wrapped long lines in a real terminal (libvterm): each row's cells land where the editor
// counted, the mark in the column before the last and the last never written, a wide character
// that would cross a row's end whole on the next row, and the cursor on the row of point.
#include <gtest/gtest.h>

#include <string>

#include "e2e/pty_terminal.h"

namespace {

TEST(WrapTerminal, RowsOfALongLineLandInTheirCells) {
    PtySession s;
    PtyOptions o;
    const std::string a77(77, 'a');
    std::string digits;
    for (int i = 0; i < 100; i++) digits += static_cast<char>('0' + i % 10);
    o.files = {{"w.txt", a77 + "\u6f22" + digits + "\nend\n"}};
    o.args = {"w.txt"};
    ASSERT_TRUE(pty_start(s, o));
    ASSERT_TRUE(pty_wait_for(s, "end")) << pty_dump(s);
    pty_keys(s, "\x1bxset\rwrap-long-lines\ron\r");
    ASSERT_TRUE(pty_wait_for(s, "\u6f22" + digits.substr(0, 76))) << pty_dump(s);
    pty_settle(s);
    // 78 columns of text a row: the ideograph at column 77 would cross the row's end.
    EXPECT_EQ(pty_row(s, 0), a77 + " \\");
    EXPECT_EQ(pty_cell(s, 0, 78).text, "\\");
    EXPECT_EQ(pty_cell(s, 1, 0).text, "\u6f22");
    EXPECT_EQ(pty_cell(s, 1, 0).width, 2);
    EXPECT_EQ(pty_row(s, 1), "\u6f22" + digits.substr(0, 76) + "\\");
    EXPECT_EQ(pty_row(s, 2), digits.substr(76));
    EXPECT_EQ(pty_row(s, 3), "end");
    for (int r = 0; r < 3; r++) EXPECT_EQ(pty_cell(s, r, 79).text, " ") << r;
    pty_keys(s, "\x05"); // ^E: the end of the line, on its last row
    pty_settle(s);
    EXPECT_EQ(pty_cursor(s), std::make_pair(2, 24));
    pty_keys(s, "\x10"); // ^P: the row above, in the same column
    pty_settle(s);
    EXPECT_EQ(pty_cursor(s), std::make_pair(1, 24));
    pty_close(s);
}

} // namespace
