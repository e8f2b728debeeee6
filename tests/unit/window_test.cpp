// Windows: splitting, deleting and resizing them, their own points, the size-change handling,
// and the window and paging commands that read the numeric argument.
#include <cstring>
#include <string>
#include <vector>

#include "base/argument.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "display_fixture.h"
#include "expect_unwind.h"

namespace {

// Exercises window splitting, resizing, deletion, point keeping, scrolling and paging on a virtual
// terminal. Tests call the window functions directly or run the commands, which take their number
// from the global argument state, then check row heights, tops and points. Windows share the
// screen's rows above the message line, so on 24 rows the heights add up to 23. The argument, the
// message-line flag and the other globals outlive a command, so a test that changes them must put
// them back or rely on TearDown.
class Windows : public DisplayTest {
protected:
    void TearDown() override {
        arg_kind = ARG_NONE;
        arg_count = 1;
        cursor_in_message_line = false;
        DisplayTest::TearDown();
    }
    // Heights from top to bottom. The windows form a ring, so the walk ends on coming back to
    // first_window, not at a null; the do-while is needed because start and end are the same
    // window.
    static std::vector<int> heights() {
        std::vector<int> h;
        Window* w = first_window;
        do {
            h.push_back(w->height);
            w = w->next;
        } while (w != first_window);
        return h;
    }
    // Runs f, which must unwind with the message.
    template <class F> static void expect_abort(F f, const char* message) {
        EXPECT_UNWIND(f()) << message;
        EXPECT_STREQ(message_text, message);
    }
    // The new size takes effect only in the redisplay, which finds the flag set. Rows include the
    // message line, so resize(13) leaves 12 for windows.
    static void resize(int rows) {
        virtual_terminal_reset(rows, 80);
        screen_size_changed = true;
        redisplay();
    }
    // The argument stays set for every later command in the test, until it is replaced or arg_kind
    // goes back to ARG_NONE.
    static void with_argument(int n) {
        arg_kind = ARG_DIGITS;
        arg_count = n;
    }
};

TEST_F(Windows, SplittingShareRowsAndRefusesTinyWindows) {
    split_window(current_window, 1);
    // The second parameter of split_window counts the added windows. An odd row goes to the upper
    // one: 23 is 12 + 11, and below, three windows get 23 / 3 = 7 with the 2 left over going to
    // the first.
    EXPECT_EQ(heights(), (std::vector<int>{12, 11}));
    start(24, 80, 100);
    split_window(current_window, 2);
    EXPECT_EQ(heights(), (std::vector<int>{9, 7, 7}));
    start(5, 80, 10);
    split_window(current_window, 1);
    EXPECT_EQ(heights(), (std::vector<int>{2, 2}));
    // Three window rows cannot make two windows of at least 2 rows, and the refused split must
    // leave the height as it was.
    start(4, 80, 10);
    expect_abort([] { split_window(current_window, 1); }, "Resulting window would be too small.");
    EXPECT_EQ(heights(), (std::vector<int>{3}));
}

TEST_F(Windows, SplitCommandSelectsTheBottomWindow) {
    // The command's argument is the total number of windows, so 3 here equals split_window with 2.
    with_argument(3);
    cmd_split_current_window();
    EXPECT_EQ(heights(), (std::vector<int>{9, 7, 7}));
    EXPECT_EQ(current_window, first_window->prev);
}

TEST_F(Windows, EachWindowKeepsItsOwnPoint) {
    Window* top = current_window;
    Window* bottom = split_window(top, 1);
    select_window(bottom);
    move_to(line(10), 2);
    select_window(top);
    // Both windows show the same buffer, whose point belongs to the selected window: select_window
    // must save it for the window being left and load the other's.
    EXPECT_EQ(current_buffer->point_line, line(1));
    move_to(line(5), 3);
    select_window(bottom);
    EXPECT_EQ(current_buffer->point_line, line(10));
    EXPECT_EQ(current_buffer->point_char, 2);
    select_window(top);
    EXPECT_EQ(current_buffer->point_line, line(5));
    EXPECT_EQ(current_buffer->point_char, 3);
}

TEST_F(Windows, DeletingTheTopWindowLeavesTheTextBelowInPlace) {
    Window* bottom = split_window(current_window, 1);
    select_window(bottom);
    move_to(line(60), 0);
    redisplay();
    std::vector<std::string> before;
    // The lower window covers rows 12 to 22, the last being its mode line, so only text rows 12 to
    // 21 are compared. For them to stay put, the grown window has to start 12 lines earlier in the
    // buffer.
    for (int r = 12; r < 22; r++) before.push_back(row(r));
    delete_window(first_window);
    redisplay();
    EXPECT_EQ(heights(), (std::vector<int>{23}));
    for (int r = 12; r < 22; r++) EXPECT_EQ(row(r), before[r - 12]) << r;
    expect_abort([] { delete_window(current_window); }, "You only have one window!");
}

TEST_F(Windows, ChangingHeightsMovesRowsBetweenNeighbours) {
    split_window(current_window, 2); // 9, 7, 7; the first window's neighbour is the last one
    change_window_height(first_window, -2);
    EXPECT_EQ(heights(), (std::vector<int>{7, 7, 9}));
    // The rows come from the window above: 7 - 3 leaves 4 and 7 + 3 gives 10. Asking for 3 more
    // would leave the first window 1 row, below the minimum of 2.
    change_window_height(first_window->next, 3);
    EXPECT_EQ(heights(), (std::vector<int>{4, 10, 9}));
    expect_abort([] { change_window_height(first_window->next, 3); }, "Resulting window would be too small.");
    expect_abort([] { change_window_height(first_window, -6); }, "Resulting window would be too small.");
    EXPECT_EQ(heights(), (std::vector<int>{4, 10, 9}));
}

TEST_F(Windows, SizeChangesScaleTheWindows) {
    split_window(current_window, 2); // 9, 7, 7 of 23 rows; the first is current
    resize(13);                       // 12 window rows
    // 7 * 12 / 23 rounds down to 3 for each lower window, which leaves 6 for the first.
    EXPECT_EQ(heights(), (std::vector<int>{6, 3, 3}));
    resize(6); // the last window would keep 1 row: it goes first, and its rows with it
    EXPECT_EQ(heights(), (std::vector<int>{3, 2}));
    // A mode line is the last row of its window: rows 0 to 2 and 3 to 4 here.
    EXPECT_EQ(row(2).substr(0, 4), "Tarn");
    EXPECT_EQ(row(4).substr(0, 4), "Tarn");
    resize(2); // the last window is never deleted: only its mode line is left
    EXPECT_EQ(heights(), (std::vector<int>{1}));
    EXPECT_EQ(row(0).substr(0, 4), "Tarn");
    resize(1); // only the message line
    EXPECT_EQ(heights(), (std::vector<int>{0}));
    resize(24);
    EXPECT_EQ(heights(), (std::vector<int>{23}));
    EXPECT_EQ(row(0), "line 1");
    EXPECT_EQ(count(Count::fits), 1);
}

TEST_F(Windows, PopUpBufferSplitsTheOnlyWindow) {
    Buffer* shown = first_window->buffer;
    pop_up_buffer("Listing", true, KIND_SCRATCH);
    EXPECT_EQ(heights(), (std::vector<int>{12, 11}));
    EXPECT_STREQ(current_buffer->name, "Listing");
    EXPECT_EQ(current_buffer->kind, KIND_SCRATCH);
    EXPECT_EQ(current_window, first_window->next);
    EXPECT_EQ(first_window->buffer, shown);
    pop_up_buffer("Listing", true, KIND_FILE); // shown already: that window, the kind stays
    EXPECT_EQ(window_count(), 2);
    EXPECT_EQ(current_buffer->kind, KIND_SCRATCH);
    select_window(first_window);
    cmd_delete_other_windows();
}

TEST_F(Windows, DeletedLinesFlagTheWindowsOnThem) {
    Window* other = split_window(current_window, 1);
    set_window_top(other, line(7));
    other->point_line = line(8);
    // The first line given is the one kept before the deleted range and the second is the last
    // deleted, so the top at 7 and the point at 8 are both hit.
    flag_windows_on_lines(line(5), line(8));
    EXPECT_EQ(other->flags & (WIN_CENTRE | WIN_RELOAD_POINT), WIN_CENTRE | WIN_RELOAD_POINT);
    EXPECT_EQ(first_window->flags & WIN_CENTRE, 0);
    // until the redisplay places it, the window holds the line before the deleted ones
    EXPECT_EQ(other->top, line(5));
    EXPECT_EQ(other->point_line, line(5));
    EXPECT_EQ(first_window->top, line(1));
}

TEST_F(Windows, SwitchingNeedsTwoWindowsAndNoPrompt) {
    expect_abort(cmd_next_window, "You only have one window!");
    split_window(current_window, 1);
    // With two windows open, the refusal can come only from this flag.
    cursor_in_message_line = true;
    EXPECT_UNWIND(cmd_previous_window()); // without a message: only the bell
    cursor_in_message_line = false;
    cmd_next_window();
    EXPECT_EQ(current_window, first_window->next);
    cmd_next_window();
    EXPECT_EQ(current_window, first_window);
}

TEST_F(Windows, SidewaysScrollingNeverGoesBelowZero) {
    cmd_scroll_left();
    EXPECT_EQ(current_window->offset, 10_col);
    // 10 - 15 would be -5, so the offset stops at 0; further down, the second scroll right by 4
    // meets the same limit.
    with_argument(-15);
    cmd_scroll_left();
    EXPECT_EQ(current_window->offset, 0_col);
    with_argument(4);
    cmd_scroll_left();
    cmd_scroll_right();
    cmd_scroll_right();
    EXPECT_EQ(current_window->offset, 0_col);
}

TEST_F(Windows, PagingMovesTheTopAndPoint) {
    cmd_next_page();
    EXPECT_EQ(current_window->top, line(22)); // 23 rows: a page is 21 lines
    EXPECT_EQ(current_buffer->point_line, line(22));
    cmd_previous_page();
    EXPECT_EQ(current_window->top, line(1));
    with_argument(5);
    cmd_next_page(); // with digits it scrolls by the count
    EXPECT_EQ(current_window->top, line(6));
    // With the 5 still set, the command would scroll by count instead of by page.
    arg_kind = ARG_NONE;
    start(24, 80, 10);
    cmd_next_page(); // the last line is visible already: only the bell
    EXPECT_TRUE(bell_pending);
    EXPECT_EQ(current_window->top, line(1));
    bell_pending = false;
}

TEST_F(Windows, BeginningAndEndOfWindow) {
    cmd_end_of_window();
    EXPECT_EQ(current_buffer->point_line, line(22));
    EXPECT_EQ(current_buffer->point_char, 7); // no argument: the end of the last text row
    with_argument(3);
    cmd_beginning_of_window();
    EXPECT_EQ(current_buffer->point_line, line(3));
    cmd_end_of_window();
    EXPECT_EQ(current_buffer->point_line, line(20));
    EXPECT_EQ(current_buffer->point_char, 0);
}

} // namespace
