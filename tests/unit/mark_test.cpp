// Marks: the ring, the commands over it, and the rules that keep marks with their text through
// the editing primitives (insertion, splitting, deletion across lines).
#include <string>

#include "command/commands.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "text_fixture.h"

using namespace text_fixture;

namespace {

int mark_count() {
    int n = 0;
    for (Mark* m = current_buffer->marks; m; m = m->next)
        ++n;
    return n;
}

Position at(const Mark* m) {
    return {m->line, m->chr};
}

TEST(Mark, RingHoldsEightAndReusesTheOldest) {
    in_fresh_editor([] {
        set_text({"0123456789"});
        Mark* first = nullptr;
        for (int i = 0; i < 9; ++i) {
            move_to(line_n(1), i);
            cmd_set_mark();
            if (i == 0) first = current_mark();
        }
        EXPECT_STREQ(message_text, "[Point pushed]");
        EXPECT_EQ(mark_count(), MARK_RING_SIZE);
        EXPECT_EQ(current_mark(), first); // the ninth took the record of the oldest
        EXPECT_EQ(first->chr, 8);
        EXPECT_EQ(current_buffer->mark_index, 0);
    });
}

TEST(Mark, PopMarkWalksBackThroughTheRing) {
    in_fresh_editor([] {
        set_text({"one", "two", "three"});
        push_mark(line_n(1), 1);
        push_mark(line_n(2), 2);
        move_to(line_n(3), 3);
        cmd_pop_mark(); // to the newest mark; point is left there in its place
        EXPECT_EQ(current_buffer->point_line, line_n(2));
        cmd_pop_mark();
        EXPECT_EQ(current_buffer->point_line, line_n(1));
        EXPECT_EQ(current_buffer->point_char, 1);
        arg_kind = ARG_DIGITS; // set-mark with an argument pops
        cmd_set_mark();
        reset_argument();
        EXPECT_EQ(current_buffer->point_line, line_n(3)); // the ring wrapped round to the newest
    });
}

TEST(Mark, ExchangeSwapsPointAndMark) {
    in_fresh_editor([] {
        set_text({"abc", "defgh"});
        EXPECT_EQ(unwind_message([] { cmd_exchange_point_and_mark(); }), "No mark.");
        push_mark(line_n(2), 4);
        move_to(line_n(1), 1);
        cmd_exchange_point_and_mark();
        EXPECT_EQ(current_buffer->point_line, line_n(2));
        EXPECT_EQ(current_buffer->point_char, 4);
        EXPECT_EQ(at(current_mark()).line, line_n(1));
        EXPECT_EQ(current_mark()->chr, 1);
        // A mark past its line's end (the line was shortened) puts point at the end.
        mark_set(current_mark(), line_n(1), 50);
        cmd_exchange_point_and_mark();
        EXPECT_EQ(current_buffer->point_char, 3);
    });
}

TEST(Mark, InsertionKeepsMarksWithTheirText) {
    in_fresh_editor([] {
        set_text({"abcdefghij"});
        Mark* at_point = mark_new(line_n(1), 4);
        Mark* after = mark_new(line_n(1), 6);
        move_to(line_n(1), 4);
        insert_chars('x', 1);
        EXPECT_EQ(at_point->chr, 4); // stays before the new character
        EXPECT_EQ(after->chr, 7);
        move_to(line_n(1), 5);
        split_lines(1); // newline at char 5
        EXPECT_EQ(at_point->line, line_n(1));
        EXPECT_EQ(at_point->chr, 4);
        EXPECT_EQ(after->line, line_n(2));
        EXPECT_EQ(after->chr, 2);
        Mark* end = mark_new(line_n(1), 5);
        move_to(line_n(1), 5);
        split_lines(1);
        EXPECT_EQ(end->line, line_n(1)); // a mark at the split stays at the end of the first line
        EXPECT_EQ(end->chr, 5);
    });
}

TEST(Mark, DeletionCollapsesMarksInsideAndKeepsThoseAfter) {
    in_fresh_editor([] {
        set_text({"0123456789", "abcdefghij", "ABCDEFGHIJ"});
        Mark* before = mark_new(line_n(1), 3);
        Mark* inside = mark_new(line_n(2), 5);
        Mark* end_line = mark_new(line_n(3), 2);
        Mark* after = mark_new(line_n(3), 6);
        lines_release(delete_region({line_n(1), 3}, {line_n(3), 2})); // leaves "012CDEFGHIJ"
        ASSERT_EQ(line_count(current_buffer->first, nullptr), 1);
        move_to(line_n(1), 0);
        EXPECT_STREQ(linebuf, "012CDEFGHIJ");
        for (const Mark* m : {before, inside, end_line}) {
            EXPECT_EQ(m->line, line_n(1));
            EXPECT_EQ(m->chr, 3);
        }
        EXPECT_EQ(after->line, line_n(1));
        EXPECT_EQ(after->chr, 7);
        EXPECT_EQ(linebuf[after->chr], 'G');
    });
}

TEST(Mark, DeletingAndErasingMarks) {
    in_fresh_editor([] {
        set_text({"one", "two"});
        highlight_mark = 1;
        line_n(2)->addr &= ADDR_MASK;
        Mark* temporary = mark_new(line_n(2), 1);
        EXPECT_TRUE(line_n(2)->addr & ADDR_CHANGED);
        push_mark(line_n(1), 0);
        mark_delete(temporary);
        EXPECT_EQ(unwind_message([&] { mark_delete(temporary); }), "Unknown mark!");
        Mark* held = mark_new(line_n(2), 2);
        buffer_erase(current_buffer);
        EXPECT_EQ(mark_count(), 1); // the ring mark is gone, the running operation's mark stays
        EXPECT_EQ(held->line, current_buffer->first);
        EXPECT_EQ(held->chr, 0);
        EXPECT_EQ(unwind_message([] { current_mark(); }), "No mark.");
        highlight_mark = 0;
        Line* l = current_buffer->first;
        l->addr &= ADDR_MASK;
        mark_delete(held);
        EXPECT_FALSE(l->addr & ADDR_CHANGED);
    });
}

TEST(Mark, PushPointOnlyWhenFar) {
    in_fresh_editor([] {
        set_text({"1", "2", "3", "4", "5"});
        mark_threshold = 4;
        push_point_if_far(line_n(4));
        EXPECT_EQ(unwind_message([] { current_mark(); }), "No mark.");
        push_point_if_far(line_n(5));
        EXPECT_EQ(current_mark()->line, line_n(1));
    });
}

} // namespace
