// The terminal's cheap cursor paths in a real terminal: a screen changed in place - through
// relative moves, line feeds, backspaces and gaps rewritten from the image - must show exactly
// what a repaint from a blank terminal shows, cell by cell and colour by colour, wide
// characters included; and a row whose cells did not change costs nothing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/tarn_fixture.h"

namespace {

// Every cell with its colours, and the cursor; the mode line's clock is left out, since the
// repaint may fall in the next minute.
std::string screen_cells(const PtySession& s) {
    static const std::regex clock(R"(\(\d\d:\d\d\))");
    std::string out;
    for (int r = 0; r < s.rows; r++) {
        std::smatch m;
        const std::string text = pty_row(s, r);
        const long at = std::regex_search(text, m, clock) ? m.position(0) : -1;
        for (int c = 0; c < s.cols; c++) {
            if (at >= 0 && c >= at && c < at + 7) continue;
            const PtyCell cell = pty_cell(s, r, c);
            out += cell.text + "/" + std::to_string(cell.fg) + "," + std::to_string(cell.bg) +
                   (cell.reverse ? "r" : "") + (cell.width == 2 ? "w" : "") + " ";
        }
        out += "\n";
    }
    const auto [row, col] = pty_cursor(s);
    return out + "cursor " + std::to_string(row) + "," + std::to_string(col);
}

std::string numbered(const std::string& stem, int count) {
    std::string text;
    for (int i = 1; i <= count; i++) text += stem + std::to_string(i) + " of the file\n";
    return text;
}

struct Change {
    const char* what;
    std::string text;
    std::vector<std::string> keys; // each sent once the screen settled after the one before
};

TEST(CursorPaths, ChangedScreensMatchARepaintFromBlank) {
    const std::string wide = "\u6f22\u5b57 \u00e9t\u00e9 line ";
    const Change changes[] = {
        {"a page whose rows differ in a few digits", numbered("page line ", 300), {"\x16"}},
        {"pages back and forth", numbered("line ", 3000),
         {"\x16", "\x16", "\x16", "\x1bv", "\x1b>", "\x1bv"}},
        {"typing and deleting inside lines", numbered("some text ", 40),
         {"\x0e", "\x0e", "\x06", "\x06", "x", "y", "z", "\x0e", "\x04", "\x04", "\x0e", "a", "\x7f"}},
        {"killing lines scrolls the rows below", numbered("row ", 60),
         {"\x0e", "\x0e", "\x0b", "\x0b", "\x0e", "\x0b", "\x0b"}},
        {"opening a line pushes the rows down", numbered("row ", 60), {"\x0e", "\x0e", "\x0f", "\x0f", "n"}},
        {"wide and accented characters in the gaps", numbered(wide, 300), {"\x16", "\x16", "\x1bv"}},
        {"moving over the highlighted mark", numbered("some text ", 40),
         {"\x06", "\x06", std::string(1, '\0'), "\x01", "\x06", "\x06", "\x06", "\x06"}},
        {"a long line scrolled sideways and back", std::string(200, 'x') + "\n" + numbered("y ", 30),
         {"\x05", "\x01", "\x0e", "\x05"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Tarn t(with_file("f.txt", change.text), "f.txt");
        ASSERT_TRUE(t.up);
        PtySession& s = t.s;
        for (const std::string& key : change.keys) pty_keys(s, key);
        const std::string changed = screen_cells(s);
        pty_keys(s, "\x1b\x0c"); // clear-and-redraw: every cell drawn again on a blank terminal
        EXPECT_EQ(changed, screen_cells(s)) << pty_dump(s);
    }
}

TEST(CursorPaths, MovingAlongALineSendsOnlyTheWayThere) {
    Tarn t(with_file("f.txt", numbered("some text ", 40)), "f.txt");
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    pty_keys(s, "\x06"); // the first key also clears the message line
    const long before = s.bytes_received;
    pty_keys(s, "\x06"); // no row changes; the cell under the cursor is sent again
    EXPECT_EQ(s.bytes_received - before, 1);
    EXPECT_EQ(pty_cursor(s), std::make_pair(0, 2));
}

} // namespace
