// Line classification for paragraphs and the auto-fill hand-over of self-insert, driven on the
// text store directly: what each kind of line counts as, and what typing past right-margin
// does to the point line, its neighbours and point.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "buffer_fixture.h"
#include "editing/fill.h"
#include "editing/insert.h"

namespace {

class Fill : public BufferTest {
  protected:
    void SetUp() override {
        BufferTest::SetUp();
        b->minor_modes = 0;
        saved_right = right_margin;
        saved_left = left_margin;
    }
    void TearDown() override {
        right_margin = saved_right;
        left_margin = saved_left;
        b->minor_modes = 0;
    }

    // Types c at the end of the first line, as self-insert does, and lets auto-fill run.
    void type_at_end(int c) {
        move_to(b->first, LINE_MAX);
        insert_chars(c, 1);
        auto_fill_after_insert(c);
    }

    int saved_right = 0;
    int saved_left = 0;
};

TEST_F(Fill, ClassifiesLines) {
    load({"", "   \t", ".TH x", "\\cmd", "text", "\\a", "\\b", "  two", "\tx", "\\"});
    const struct {
        int line;
        int indent;
        bool command;
    } cases[] = {
        {0, -1, false}, {1, -1, false},
        {2, -1, false}, {3, 0, true},  // followed by text: begins a paragraph
        {4, 0, false},  {5, -1, true}, // followed by another backslash line: a separator
        {6, 0, true},   {7, 2, false},
        {8, 8, false},  {9, -1, true}, // the last line
    };
    for (const auto& c : cases) {
        bool command = false;
        EXPECT_EQ(paragraph_indent(lines_forward(b->first, c.line), &command), c.indent) << c.line;
        EXPECT_EQ(command, c.command) << c.line;
    }
    EXPECT_EQ(paragraph_indent(nullptr), -2);
}

TEST_F(Fill, AutoFillBreaksThePointLineAtTheMargin) {
    right_margin = 10;
    b->minor_modes = MINOR_FILL;
    load({"aaa bbb cc", "next"});
    type_at_end('c');
    EXPECT_EQ(texts(), (std::vector<std::string>{"aaa bbb", "ccc", "next"}));
    EXPECT_EQ(b->point_line, line_next(b->first));
    EXPECT_EQ(b->point_char, 3);
}

TEST_F(Fill, AutoFillLeavesBlanksAtTheEndAndShortLinesAlone) {
    right_margin = 10;
    b->minor_modes = MINOR_FILL;
    load({"aaa bbb ccc"});
    type_at_end(' ');
    EXPECT_EQ(texts(), (std::vector<std::string>{"aaa bbb ccc "}));
    load({"aaa bbb"});
    type_at_end('c');
    EXPECT_EQ(texts(), (std::vector<std::string>{"aaa bbbc"}));
    b->minor_modes = 0;
    load({"aaa bbb ccc"});
    type_at_end('c');
    EXPECT_EQ(texts(), (std::vector<std::string>{"aaa bbb cccc"}));
}

TEST_F(Fill, AutoFillIndentsToTheMarginOrTheLineInIndentMode) {
    right_margin = 12;
    left_margin = 2;
    b->minor_modes = MINOR_FILL;
    load({"   aaa bbb cc"});
    type_at_end('c');
    EXPECT_EQ(texts(), (std::vector<std::string>{"   aaa bbb", "  ccc"}));
    b->minor_modes = MINOR_FILL | MINOR_INDENT;
    load({"   aaa bbb cc"});
    type_at_end('c');
    EXPECT_EQ(texts(), (std::vector<std::string>{"   aaa bbb", "   ccc"}));
}

// The new line of a break takes the place of one of two empty lines that follow.
TEST_F(Fill, AutoFillUsesUpAnEmptyLineBelow) {
    right_margin = 10;
    b->minor_modes = MINOR_FILL;
    load({"aaa bbb cc", "", "", "x"});
    type_at_end('c');
    EXPECT_EQ(texts(), (std::vector<std::string>{"aaa bbb", "ccc", "", "x"}));
}

} // namespace
