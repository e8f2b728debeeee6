// The insertion and kill primitives seen from the line records: which stored texts a split,
// a kill and a yank keep, share or make anew, and what a refused insertion leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/loop_state.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "editing/kill_ring.h"
#include "buffer_fixture.h"
#include "expect_unwind.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"

namespace {

DiskAddress address(const Line* line) { return line->addr & ADDR_MASK; }

class Editing : public BufferTest {};

TEST_F(Editing, SplitAtCharZeroHandsTheAddressDown) {
    load({"abc", "def"});
    const DiskAddress stored = address(b->first);
    split_lines(1);
    EXPECT_EQ(address(nth(1)), stored); // the text moved down without being stored again
    EXPECT_NE(address(nth(0)), stored);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "abc", "def"}));
    EXPECT_EQ(b->point_line, nth(1));
    EXPECT_EQ(b->point_char, 0);
}

TEST_F(Editing, SplitInTheMiddleMovesMarksAfterPoint) {
    load({"abcdefghij"});
    move_to(b->first, 5);
    Mark* at = mark_new(b->first, 5);
    Mark* after = mark_new(b->first, 8);
    split_lines(2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"abcde", "", "fghij"}));
    EXPECT_EQ(at->line, nth(0));
    EXPECT_EQ(at->chr, 5);
    EXPECT_EQ(after->line, nth(2));
    EXPECT_EQ(after->chr, 3);
    mark_delete(at);
    mark_delete(after);
}

TEST_F(Editing, YankSharesTheStoredTextOfWholeLines) {
    load({"one", "two", "three", "four"});
    move_to(b->first, 1);
    kill_to(Position{nth(2), 2}, false);
    Line* entry = kill_ring[kill_index];
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(texts(), (std::vector<std::string>{"oree", "four"}));
    // The middle line of the kill is the very record that left the buffer.
    EXPECT_STREQ(line_text(line_next(entry)), "two");
    const DiskAddress middle = address(line_next(entry));
    to_last_line();
    const Position end = yank_current_entry();
    EXPECT_EQ(texts(), (std::vector<std::string>{"oree", "fourne", "two", "th"}));
    EXPECT_EQ(address(nth(2)), middle);
    EXPECT_EQ(end.line, nth(3));
    EXPECT_EQ(end.chr, 2);
}

// A command that replaced the region (a fill, a filter) left the old text as the current
// entry: yank-pop swaps it back in once, without stepping the ring.
TEST_F(Editing, YankPopAfterARegionReplacement) {
    load({"old"});
    last_cmd = CMD_OTHER;
    kill_to(Position{b->first, 3}, false);
    insert_string("NEW");
    push_mark(b->first, 0);
    const int index = kill_index;
    last_cmd = CMD_REGION_REPLACED;
    cmd_yank_pop();
    EXPECT_EQ(texts(), (std::vector<std::string>{"old"}));
    EXPECT_EQ(kill_index, index);
    EXPECT_EQ(this_cmd, CMD_OTHER);
    last_cmd = this_cmd;
    EXPECT_UNWIND(cmd_yank_pop());
}

TEST_F(Editing, RefusedStringKeepsWhatFitAndCountsIt) {
    long_lines = 0;
    load({std::string(LINE_MAX - 1, 'x')});
    to_last_line();
    Mark* after = mark_new(b->first, LINE_MAX - 1);
    clear_modified();
    EXPECT_UNWIND(insert_string("ab"));
    EXPECT_EQ(b->point_char, LINE_MAX);
    EXPECT_TRUE(b->modified);
    EXPECT_EQ(after->chr, LINE_MAX - 1); // a mark at the insertion point stays before it
    EXPECT_EQ(texts()[0], std::string(LINE_MAX - 1, 'x') + "a");
    mark_delete(after);
    long_lines = 1;
}

TEST_F(Editing, IndentationUsesTabsOnlyWithATabWidth) {
    const int saved = tab_width;
    for (const auto& [width, want] : {std::pair{std::int32_t{8}, std::string("\t    ")},
                                      std::pair{std::int32_t{0}, std::string(12, ' ')}}) {
        tab_width = width;
        load({"  "});
        move_to(b->first, 1);
        indent_to(12);
        EXPECT_EQ(texts()[0], want) << width;
        buffer_erase(b);
    }
    tab_width = saved;
}

} // namespace
