// Lines and linebuf: the write-back rule, moving point, the modification count, record reuse,
// positions across lists, display columns and the length limit.
#include <cstdint>
#include <string>

#include "store_fixture.h"

using namespace store_fixture;

namespace {

TEST(Line, WriteBackStoresOnlyWhatChanged) {
    in_fresh_store([] {
        set_text({"first", "second", "third"});
        const DiskAddress before = store_next;
        move_to(line_n(2), 0);
        mark_modified(); // dirty but equal to the stored text
        move_to(line_n(3), 0);
        EXPECT_EQ(store_next, before);
        EXPECT_STREQ(linebuf, "third");

        linebuf[0] = 'T';
        mark_modified();
        const DiskAddress old = line_n(3)->addr;
        move_to(line_n(1), 0);
        EXPECT_EQ(store_next, before + 6); // exactly one new text: "Third" and its NUL
        EXPECT_EQ(line_n(3)->addr, before);
        EXPECT_NE(line_n(3)->addr, old);
        EXPECT_FALSE(linebuf_dirty);
        EXPECT_STREQ(line_text(line_n(3)), "Third");
    });
}

TEST(Line, MoveToClampsAndReloadDropsUnsavedEdits) {
    in_fresh_store([] {
        set_text({"abc", "de"});
        move_to(line_n(2), 99);
        EXPECT_EQ(current_buffer->point_char, 2);
        linebuf[0] = 'X';
        linebuf[1] = '\0';
        mark_modified();
        linebuf_reload();
        EXPECT_STREQ(linebuf, "de");
        EXPECT_EQ(current_buffer->point_char, 2);
        char copy[LINEBUF_SIZE];
        EXPECT_STREQ(line_copy_out(line_n(1), copy), "abc");
        EXPECT_EQ(last_copy_length, 3);
    });
}

TEST(Line, ModificationCountDrivesTheRecoverySync) {
    in_fresh_store([] {
        modification_count = 0;
        mark_modified();
        mark_modified();
        EXPECT_TRUE(current_buffer->modified);
        EXPECT_EQ(modification_count, 2);
        clear_modified();
        EXPECT_FALSE(current_buffer->modified);
        EXPECT_EQ(modification_count, sync_frequency);
        // At the largest sync-frequency a change before the refresh stays at the largest count.
        const std::int32_t frequency = sync_frequency;
        sync_frequency = INT32_MAX;
        mark_modified();
        clear_modified();
        mark_modified();
        EXPECT_EQ(modification_count, INT32_MAX);
        sync_frequency = frequency;
        current_buffer->kind = KIND_SCRATCH;
        modification_count = 0;
        mark_modified();
        clear_modified();
        EXPECT_EQ(modification_count, 0);
    });
}

TEST(Line, ReleasedRecordsWaitForTheErrorListPurge) {
    in_fresh_store([] {
        static bool purged = false;
        purge_error_list_hook = [] { purged = true; };
        Line* released = line_alloc();
        released->addr = line_store("gone");
        lines_release(released);
        EXPECT_EQ(released->addr, 0u);
        bool reused = false;
        for (int i = 0; i < 3 * LINES_PER_GROUP && !reused; ++i) {
            Line* l = line_alloc();
            reused = l == released;
            EXPECT_TRUE(!reused || purged) << "handed out again before the purge";
            l->addr = 1;
        }
        EXPECT_TRUE(reused);
        purge_error_list_hook = nullptr;
    });
}

TEST(Line, ListsAndPositions) {
    in_fresh_store([] {
        set_text({"1", "2", "3", "4"});
        Line* one = line_n(1);
        Line* four = line_n(4);
        EXPECT_EQ(lines_forward(one, 10), four);
        EXPECT_EQ(lines_forward(four, -2), line_n(2));
        EXPECT_EQ(lines_backward(four, 10), one);
        EXPECT_EQ(line_count(one, four), 3);
        EXPECT_EQ(line_count(line_n(2), nullptr), 3);
        EXPECT_EQ(line_count(four, one), -1);
        EXPECT_EQ(line_distance(four, one), 3);
        EXPECT_EQ(last_of_chain(one), four);

        EXPECT_EQ(position_before({one, 5}, {four, 0}), 1);
        EXPECT_EQ(line_gap, 3);
        EXPECT_EQ(position_before({four, 0}, {one, 5}), 0);
        EXPECT_EQ(position_before({one, 1}, {one, 1}), 0);
        Position p{four, 0}, q{one, 2};
        EXPECT_EQ(order_positions(p, q), 1);
        EXPECT_EQ(p.line, one);

        Buffer* other = buffer_new();
        EXPECT_EQ(position_before({one, 0}, {other->first, 0}), -1);
        EXPECT_EQ(line_distance(one, other->first), 0);
        EXPECT_EQ(order_positions(p, q), 0);
    });
}

TEST(Line, InsertAfterLinksIntoTheBuffer) {
    in_fresh_store([] {
        Buffer* b = current_buffer;
        Line* only = b->first;
        Line* tail = line_insert_after(b, only);
        EXPECT_EQ(b->last, tail);
        Line* head = line_insert_after(b, nullptr);
        EXPECT_EQ(b->first, head);
        EXPECT_EQ(head->next, only);
        EXPECT_EQ(only->prev, head);
        EXPECT_EQ(tail->prev, only);
        Line* loose = line_insert_after(nullptr, nullptr);
        EXPECT_EQ(loose->next, nullptr);
        EXPECT_EQ(b->first, head);
    });
}

TEST(Line, DisplayColumns) {
    in_fresh_store([] {
        tab_width = 8;
        EXPECT_EQ(display_width("a\tb", 3_byte), 9_col);
        EXPECT_EQ(display_width("a\tb", 99_byte), 9_col); // stops at the NUL
        tab_width = 0;
        EXPECT_EQ(display_width("a\tb", 3_byte), 4_col);
        tab_width = 8;
        EXPECT_EQ(display_width("\x01", 1_byte), 2_col);
        EXPECT_EQ(display_width("\x7f", 1_byte), 2_col);
        EXPECT_EQ(display_width("\xc8", 1_byte), 1_col);
        set_text({"xyz"});
        move_to(line_n(1), 0);
        for (auto [col, index] : {std::pair{0, 0}, {1, 1}, {2, 2}, {10, 3}})
            EXPECT_EQ(char_at_column(line_n(1), ColumnCount(col)), ByteCount(index)) << col;
        set_text({"\tx"});
        EXPECT_EQ(char_at_column(line_n(1), 7_col), 0_byte);
        EXPECT_EQ(char_at_column(line_n(1), 8_col), 1_byte);
    });
}

TEST(Line, LongestLineCanBeEditedButNotLengthened) {
    in_fresh_store([] {
        const std::string longest(LINE_MAX, 'm');
        set_text({longest.c_str()});
        chars_insert('y', linebuf, 10, 0, LINEBUF_SIZE); // nothing for no characters
        linebuf[5] = 'e';
        mark_modified();
        linebuf_flush();
        EXPECT_EQ(line_length(current_buffer->first), LINE_MAX);
        UnwindLevel level{};
        EXPECT_EQ(unwind_message([] { chars_insert('x', linebuf, 3, 1, LINEBUF_SIZE); }, &level),
                  "[line too long]");
        EXPECT_EQ(level, UnwindLevel::abort);
        EXPECT_EQ(std::strlen(linebuf), static_cast<std::size_t>(LINE_MAX));
        EXPECT_EQ(linebuf[3], 'm');
        EXPECT_EQ(unwind_message([] { text_put(workbuf, 2, linebuf); }, &level), "[line too long]");
        EXPECT_EQ(level, UnwindLevel::reload);

        char small[8] = "abcd";
        chars_insert('-', small, 1, 2, sizeof small);
        EXPECT_STREQ(small, "a--bcd");
        EXPECT_EQ(unwind_message([&] { chars_insert('-', small, 0, 2, sizeof small); }),
                  "[line too long]");
        EXPECT_STREQ(small, "a--bcd");
    });
}

TEST(Line, TestsOnText) {
    in_fresh_store([] {
        set_text({"  \tword", "", "", "tail"});
        EXPECT_TRUE(text_blank(" \t "));
        EXPECT_FALSE(text_blank(" x"));
        move_to(line_n(1), 3);
        EXPECT_TRUE(within_indent());
        EXPECT_TRUE(blank_lines_follow());
        move_to(line_n(1), 4);
        EXPECT_FALSE(within_indent());
        move_to(line_n(1), 0);
        skip_to_word(1);
        EXPECT_EQ(current_buffer->point_char, 3);
        move_to(line_n(1), 7);
        skip_to_word(1); // over the empty lines to the next word
        EXPECT_EQ(current_buffer->point_line, line_n(4));
        EXPECT_EQ(current_buffer->point_char, 0);
        skip_to_word(-1);
        EXPECT_EQ(current_buffer->point_line, line_n(1));
        EXPECT_EQ(current_buffer->point_char, 7);
        current_buffer->major_mode = MAJOR_C;
        EXPECT_TRUE(is_mode_word_char('_'));
        current_buffer->major_mode = MAJOR_TEXT;
        EXPECT_FALSE(is_mode_word_char('_'));
        EXPECT_TRUE(is_mode_word_char('\''));
    });
}

} // namespace
