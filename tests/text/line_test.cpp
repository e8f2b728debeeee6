// Lines and linebuf: the write-back rule, moving point, the modification count, record reuse,
// positions across lists, display columns and the length limit.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "store_fixture.h"
#include "text/undo.h"

using namespace store_fixture;

namespace {

// Leaving a line is what writes linebuf back. The dirty flag alone is not enough: the text is also
// compared with the stored one, so an unchanged line costs no room in the store.
TEST(Line, WriteBackStoresOnlyWhatChanged) {
    in_fresh_store([] {
        set_text({"first", "second", "third"});
        // The next stored text goes to store_next, so an unmoved store_next shows that nothing was
        // written.
        const DiskAddress before = store_next;
        move_to(line_n(2), 0);
        mark_modified(); // dirty but equal to the stored text
        move_to(line_n(3), 0);
        EXPECT_EQ(store_next, before);
        EXPECT_STREQ(linebuf, "third");

        // An edit made straight into linebuf sets no flag, so the test calls mark_modified itself.
        linebuf[0] = 'T';
        mark_modified();
        // A changed text is not written over the old one. It is appended at store_next, and the
        // line's addr is moved to it.
        const DiskAddress old = line_n(3)->addr;
        move_to(line_n(1), 0);
        EXPECT_EQ(store_next, before + 6); // exactly one new text: "Third" and its NUL
        EXPECT_EQ(line_n(3)->addr, before);
        EXPECT_NE(line_n(3)->addr, old);
        EXPECT_FALSE(linebuf_dirty);
        EXPECT_STREQ(line_text(line_n(3)), "Third");
    });
}

// A character index past the end is cut to the line's length: 99 on "de" gives 2.
TEST(Line, MoveToClampsAndReloadDropsUnsavedEdits) {
    in_fresh_store([] {
        set_text({"abc", "de"});
        move_to(line_n(2), 99);
        EXPECT_EQ(current_buffer->point_char, 2);
        // This cuts linebuf down to "X". The reload must bring back both the stored "de" and its
        // length, or point at 2 would lie past the end.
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

// Each change adds one to the count. Clearing the flag does not put it back to zero but raises it
// to sync_frequency, here from 2.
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
        // Clearing now sets the count to INT32_MAX, where one more increment would overflow a
        // signed 32-bit integer. The count has to stay put instead.
        sync_frequency = INT32_MAX;
        mark_modified();
        clear_modified();
        mark_modified();
        EXPECT_EQ(modification_count, INT32_MAX);
        sync_frequency = frequency;
        // In a scratch buffer neither a change nor clearing the flag touches the count, so it
        // stays at 0.
        current_buffer->kind = KIND_SCRATCH;
        modification_count = 0;
        mark_modified();
        clear_modified();
        EXPECT_EQ(modification_count, 0);
    });
}

// More records than one 2 MiB step of the table holds, linked as a loose chain.
Line* loose_chain(long n) {
    // With no buffer given, the record is linked into no buffer's list.
    Line* first = line_insert_after(nullptr, nullptr);
    // The first record already counts as one of the n, so the decrement comes before the test: n =
    // 3 adds two more, n = 1 adds none.
    for (Line* last = first; --n > 0;)
        last = line_insert_after(nullptr, last);
    return first;
}
constexpr std::uintptr_t STEP_BYTES = 2 << 20;
// The division rounds down, so STEP + 10 neighbouring records always take more than 2 MiB.
constexpr long STEP = STEP_BYTES / sizeof(Line);

// Numbers the 2 MiB block of the address space that holds the record. Two records give different
// numbers exactly when a multiple of 2 MiB lies between their addresses.
std::uintptr_t step_of(const Line* l) {
    return reinterpret_cast<std::uintptr_t>(l) / STEP_BYTES;
}

TEST(LineRecords, LinksLeadBothWaysWithNoneAsZeroAcrossTheTablesSteps) {
    in_fresh_store([] {
        // The buffer has already taken a record, so the test compares with this count and not with
        // zero.
        const long made = line_records_made();
        const long n = STEP + 10;
        Line* first = loose_chain(n);
        EXPECT_NE(line_link(first), 0u) << "the first record is none and never handed out";
        EXPECT_EQ(line_link(nullptr), 0u);
        EXPECT_EQ(line_prev(first), nullptr);
        Line* last = first;
        // Starts at 1 because the loop counts links, and n records have n - 1 of them.
        long forward = 1;
        bool crossed = false;
        // The condition stops on the last record, so line_next(l) is never null inside the body.
        for (Line* l = first; line_next(l); l = line_next(l), ++forward) {
            // An ASSERT leaves the body at the first broken link, where an EXPECT could report one
            // failure for each of thousands of records.
            ASSERT_EQ(line_prev(line_next(l)), l);
            crossed = crossed || step_of(l) != step_of(line_next(l));
            last = line_next(l);
        }
        EXPECT_EQ(forward, n);
        EXPECT_TRUE(crossed);
        // The count is far larger than the chain, so the walk has to stop at the first record by
        // itself.
        EXPECT_EQ(lines_backward(last, INT32_MAX), first);
        EXPECT_EQ(line_records_made(), made + n);
        EXPECT_EQ(check_free_lines(), nullptr);
    });
}

// Links name neighbouring records or any others: a walk must take each link as it is.
TEST(LineRecords, WalksFollowLinksInAnyOrderOfRecords) {
    in_fresh_store([] {
        // The buffer's line is the first record handed out: the record below it is none.
        EXPECT_EQ(line_prev(current_buffer->first), nullptr);
        EXPECT_EQ(line_next(current_buffer->first), nullptr);
        std::vector<Line*> records;
        // The checks below turn a record into its index by subtracting records[0], which relies on
        // these six lying next to each other in the table.
        for (int i = 0; i < 6; ++i)
            records.push_back(line_alloc());
        for (const std::vector<int>& order : std::vector<std::vector<int>>{
                 {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 3, 0, 1, 5, 4}, {1, 0, 2, 4, 3, 5}}) {
            for (std::size_t k = 0; k < order.size(); ++k) {
                Line* l = records[order[k]];
                // Both links of each record are set anew, with null at the two ends, so nothing is
                // left over from the order tried before.
                line_set_prev(l, k > 0 ? records[order[k - 1]] : nullptr);
                line_set_next(l, k + 1 < order.size() ? records[order[k + 1]] : nullptr);
            }
            std::vector<int> forward, backward;
            for (Line* l = records[order.front()]; l; l = line_next(l))
                forward.push_back(static_cast<int>(l - records[0]));
            // Inserting at the front turns the backward walk round. For {2, 3, 0, 1, 5, 4} it
            // meets 4, 5, 1, 0, 3, 2 and still builds the order as given.
            for (Line* l = records[order.back()]; l; l = line_prev(l))
                backward.insert(backward.begin(), static_cast<int>(l - records[0]));
            EXPECT_EQ(forward, order);
            EXPECT_EQ(backward, order);
        }
    });
}

// Under a limit on the address space the table of records leaves most of what is left to the
// rest of the editor's memory.
TEST(LineRecords, ALimitedAddressSpaceLeavesRoomBesideTheTable) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    static void* rest = nullptr;
    // The limit has to be in force before the store starts, so the test passes its own start
    // function. It binds the child process alone.
    in_child(
        [] {
            // The first number in statm is the size of the process's address space in pages.
            long pages = 0;
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                EXPECT_EQ(std::fscanf(f, "%ld", &pages), 1);
                std::fclose(f);
            }
            // The limit counts what is mapped already, so the present size is added to leave 768
            // MiB for everything that follows.
            const rlimit limit{static_cast<rlim_t>(pages * sysconf(_SC_PAGE_SIZE)) + 768 * MiB,
                               RLIM_INFINITY};
            ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
            start_store();
        },
        [] {
            loose_chain(STEP + 10);
            // Half of the 768 MiB is asked for in one piece, once the table has grown past its
            // first step. It fails if the table has taken too large a share.
            rest = std::malloc(384 * MiB);
            EXPECT_NE(rest, nullptr);
        });
}

TEST(LineRecords, ReleasedRecordsAreReusedOnlyAfterTheErrorListPurge) {
    in_fresh_store([] {
        static bool purged = false;
        // The hook only notes that it ran, which lets the loop below tell on which allocation the
        // purge came.
        purge_error_list_hook = [] { purged = true; };
        const long n = STEP + 10;
        const long in_use = line_records_in_use();
        Line* first = loose_chain(n);
        lines_release(first);
        // A released record has addr 0. The loops below set addr to 1 in the records they take, so
        // these differ from the ones still free.
        EXPECT_EQ(first->addr, 0u);
        EXPECT_EQ(line_records_in_use(), in_use);
        EXPECT_EQ(check_free_lines(), nullptr);
        // What is left of the usable table goes first; then the released records come back.
        long fresh = 0;
        // The chain lies from first to first + n - 1, so a record at or above first + n is a fresh
        // one. The first record below that comes from the released ones and ends the loop
        // uncounted.
        for (Line* l = line_alloc(); l >= first + n; l = line_alloc(), ++fresh) {
            ASSERT_FALSE(purged) << "purged while fresh records were left";
            l->addr = 1;
        }
        EXPECT_TRUE(purged);
        EXPECT_LT(fresh, STEP);
        const long made = line_records_made();
        // Starts at 1 because the loop above has already taken one of the n released records. The
        // other n - 1 must suffice without a new one being made.
        for (long i = 1; i < n; ++i)
            line_alloc()->addr = 1;
        EXPECT_EQ(line_records_made(), made) << "every released record is used again";
        EXPECT_EQ(check_free_lines(), nullptr);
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
        // line_count follows the forward links from the first line to the second. A null end
        // counts through the last line, and -1 means that the second line does not come after the
        // first. line_distance gives the same 3 in either direction.
        EXPECT_EQ(line_count(one, four), 3);
        EXPECT_EQ(line_count(line_n(2), nullptr), 3);
        EXPECT_EQ(line_count(four, one), -1);
        EXPECT_EQ(line_distance(four, one), 3);
        for (auto [a, b, n, apart] : {std::tuple{one, four, 3, true}, {one, four, 4, false},
                                      {four, one, 3, true}, {four, one, 4, false},
                                      {one, one, 0, true}, {one, one, 1, false},
                                      {one, four, -1, true}})
            EXPECT_EQ(lines_apart(a, b, n), apart) << n;
        EXPECT_EQ(last_of_chain(one), four);

        // The order of the lines decides before the characters do, so {one, 5} comes before {four,
        // 0}. The result is 1 for before and 0 for after or equal; line_gap keeps the distance.
        EXPECT_EQ(position_before({one, 5}, {four, 0}), 1);
        EXPECT_EQ(line_gap, 3);
        EXPECT_EQ(position_before({four, 0}, {one, 5}), 0);
        EXPECT_EQ(position_before({one, 1}, {one, 1}), 0);
        // The two are given in the wrong order. order_positions swaps them in place and returns 1
        // for having done so.
        Position p{four, 0}, q{one, 2};
        EXPECT_EQ(order_positions(p, q), 1);
        EXPECT_EQ(p.line, one);

        // Lines of two buffers have no order, which position_before reports as -1. line_distance
        // gives 0 here, so its result alone cannot tell this case from one and the same line.
        Buffer* other = buffer_new();
        EXPECT_EQ(position_before({one, 0}, {other->first, 0}), -1);
        EXPECT_EQ(line_distance(one, other->first), 0);
        // p and q were put in order above, so there is nothing to swap and the result is 0.
        EXPECT_EQ(order_positions(p, q), 0);
    });
}

TEST(Line, InsertAfterLinksIntoTheBuffer) {
    in_fresh_store([] {
        Buffer* b = current_buffer;
        Line* only = b->first;
        Line* tail = line_insert_after(b, only);
        EXPECT_EQ(b->last, tail);
        // A null line with a buffer given means before the first line, so b->first has to move to
        // the new record.
        Line* head = line_insert_after(b, nullptr);
        EXPECT_EQ(b->first, head);
        EXPECT_EQ(line_next(head), only);
        EXPECT_EQ(line_prev(only), head);
        EXPECT_EQ(line_prev(tail), only);
        Line* loose = line_insert_after(nullptr, nullptr);
        EXPECT_EQ(line_next(loose), nullptr);
        EXPECT_EQ(b->first, head);
    });
}

TEST(Line, DisplayColumns) {
    in_fresh_store([] {
        tab_width = 8;
        // The "a" takes column 0, the tab runs on to column 8 and "b" fills that one: 9 columns.
        EXPECT_EQ(display_width("a\tb", 3_byte), 9_col);
        EXPECT_EQ(display_width("a\tb", 99_byte), 9_col); // stops at the NUL
        tab_width = 0;
        // With tab_width 0 a tab is two columns wide, like the control characters below: 1 + 2 + 1
        // = 4.
        EXPECT_EQ(display_width("a\tb", 3_byte), 4_col);
        tab_width = 8;
        EXPECT_EQ(display_width("\x01", 1_byte), 2_col);
        EXPECT_EQ(display_width("\x7f", 1_byte), 2_col);
        EXPECT_EQ(display_width("\xc8", 1_byte), 1_col);
        set_text({"xyz"});
        move_to(line_n(1), 0);
        // A column beyond the text gives the line's length: 10 on "xyz" gives 3, the index of its
        // NUL.
        for (auto [col, index] : {std::pair{0, 0}, {1, 1}, {2, 2}, {10, 3}})
            EXPECT_EQ(char_at_column(line_n(1), ColumnCount(col)), ByteCount(index)) << col;
        set_text({"\tx"});
        // The tab covers columns 0 to 7, so column 7 still belongs to index 0, and "x" starts at
        // column 8.
        EXPECT_EQ(char_at_column(line_n(1), 7_col), 0_byte);
        EXPECT_EQ(char_at_column(line_n(1), 8_col), 1_byte);
    });
}

TEST(Line, LongestLineCanBeEditedButNotLengthened) {
    in_fresh_store([] {
        long_lines = 0;
        const std::string longest(LINE_MAX, 'm');
        set_text({longest.c_str()});
        chars_insert('y', linebuf, 10, 0, LINEBUF_SIZE); // nothing for no characters
        // Overwriting a character keeps the length at LINE_MAX, so the full line can still be
        // written back.
        linebuf[5] = 'e';
        mark_modified();
        linebuf_flush();
        EXPECT_EQ(line_length(current_buffer->first), LINE_MAX);
        UnwindLevel level{};
        // One character more is refused before linebuf is touched: its length and the "m" at index
        // 3 are as they were.
        EXPECT_EQ(unwind_message([] { chars_insert('x', linebuf, 3, 1, LINEBUF_SIZE); }, &level),
                  "[line too long]");
        EXPECT_EQ(level, UnwindLevel::abort);
        EXPECT_EQ(std::strlen(linebuf), static_cast<std::size_t>(LINE_MAX));
        EXPECT_EQ(linebuf[3], 'm');
        // Putting the full line at index 2 would end at LINE_MAX + 2. text_put gives the same
        // message as chars_insert but unwinds at the reload level.
        EXPECT_EQ(unwind_message([] { text_put(workbuf, 2, linebuf); }, &level), "[line too long]");
        EXPECT_EQ(level, UnwindLevel::reload);

        char small[8] = "abcd";
        // The size includes the NUL: 4 + 2 characters and the NUL make 7 of 8 bytes. Two more
        // would need 9, so the next call unwinds and leaves the text alone.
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
        // Index 3 is the "w", just behind two spaces and a tab. Point there still counts as within
        // the indent; at 4, behind the "w", it does not.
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
        // Going backward stops behind the last character of the word, at 7, and not at its start.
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

// A long point line's edits reach undo as the spans that changed, at each change group's end,
// and the line is written back only when point leaves it; reloading it after an abort gives the
// text as last recorded, so the edits undo holds stay.
TEST(Line, ALongLineIsRecordedBySpans) {
    in_fresh_store([] {
        const std::string text(40000, 'q');
        set_text({text.c_str()});
        // Starts with an empty undo record, so the groups counted below are just the two this test
        // makes.
        undo_forget(current_buffer);
        Line* line = current_buffer->first;
        const DiskAddress stored = line->addr;
        chars_insert('a', linebuf, 10, 2, 0);
        mark_modified_in_line(10);
        // Taken after the edit, so the difference shows what undo_boundary itself stores. Writing
        // the whole line back would take over 40000 bytes.
        const DiskAddress store_before = store_next;
        undo_boundary();
        EXPECT_EQ(line->addr, stored);
        EXPECT_LT(store_next - store_before, 8u); // the span's old bytes: none
        // No boundary follows this insertion, so it is not recorded. The reload drops the "b" but
        // keeps "aa".
        chars_insert('b', linebuf, 20, 1, 0);
        mark_modified_in_line(20);
        linebuf_reload();
        const std::string with_a = text.substr(0, 10) + "aa" + text.substr(10);
        EXPECT_EQ(std::string(linebuf), with_a);
        // The store still holds the plain text without "aa", so linebuf must stay dirty or the
        // recorded edit would never be written back.
        EXPECT_TRUE(linebuf_dirty);
        linebuf[30] = 'c';
        mark_modified_in_line(30);
        undo_boundary();
        // One step takes back the "c", the next takes back "aa", and the redo with true brings
        // both groups back.
        EXPECT_EQ(undo_groups(false, 1), 1);
        EXPECT_EQ(std::string(linebuf), with_a);
        EXPECT_EQ(undo_groups(false, 1), 1);
        EXPECT_EQ(std::string(line_text(line)), text);
        EXPECT_EQ(undo_groups(true, 2), 2);
        move_to(line, 0);
        // Point has not left the line, so the test asks for the write-back itself before it reads
        // the stored text.
        linebuf_flush();
        std::string both = with_a;
        both[30] = 'c';
        EXPECT_EQ(std::string(stored_text(line->addr)), both);
    });
}
