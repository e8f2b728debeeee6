// Colour in a real terminal (xterm-256color, decoded by libvterm): the tokens of a C file's
// first screen in their palette colours on the terminal's own background, a comment that
// opened far above the window, and the match a search lands on.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tarn_fixture.h"

namespace {

struct Session : Tarn {
    Session(const std::string& name, const std::string& text, const std::string& first_text)
        : Tarn(with_file(name, text), first_text) {}
    // Foreground and background of a cell, -1 the terminal's default.
    std::pair<int, int> colours(int row, int col) const {
        PtyCell c = pty_cell(s, row, col);
        return {c.fg, c.bg};
    }
};

using Colours = std::pair<int, int>;

TEST(ColourTerminal, ACFileFirstScreenShowsItsTokens) {
    Session t("hello.c", "#include <stdio.h>\n/* greet */\nint main(void) {\n    return \"hi\";\n}\n", "greet");
    EXPECT_EQ(t.colours(0, 0), Colours(13, -1));  // the directive, light magenta
    EXPECT_EQ(t.colours(0, 9), Colours(1, -1));   // <stdio.h>, red
    EXPECT_EQ(t.colours(1, 3), Colours(2, -1));   // the comment, green
    EXPECT_EQ(t.colours(2, 0), Colours(6, -1));   // int, cyan
    EXPECT_EQ(t.colours(3, 4), Colours(12, -1));  // return, light blue
    EXPECT_EQ(t.colours(3, 11), Colours(1, -1));  // "hi"
    EXPECT_EQ(t.colours(4, 0), Colours(-1, -1));  // the brace, the terminal's own colours
    EXPECT_TRUE(pty_cell(t.s, 22, 0).reverse);     // the mode line as ever
}

TEST(ColourTerminal, ACommentOpenedFarAboveAndAMatch) {
    std::string text = "/* opened on the first line\n";
    for (int i = 2; i < 20000; i++) text += "   text of the comment\n";
    text += "*/ int last;\n";
    Session t("far.c", text, "opened");
    pty_keys(t.s, "\x1b>"); // ESC >: the end, 20000 lines below the comment's start
    ASSERT_TRUE(pty_wait_for(t.s, "int last")) << pty_dump(t.s);
    int row = 0;
    while (row < 22 && pty_row(t.s, row).find("int last") == std::string::npos) row++;
    EXPECT_EQ(t.colours(row - 1, 3), Colours(2, -1));
    EXPECT_EQ(t.colours(row, 0), Colours(2, -1));
    EXPECT_EQ(t.colours(row, 3), Colours(6, -1));
    pty_keys(t.s, "\x1bxsearch-reverse\rtext\r");
    auto [r, c] = pty_cursor(t.s);
    EXPECT_EQ(t.colours(r, c), Colours(0, 3)) << pty_dump(t.s); // black on brown
    pty_keys(t.s, "\x06"); // ^F: the next key ends it
    EXPECT_EQ(t.colours(r, c + 1), Colours(2, -1));
}

} // namespace
