// Redisplay over the virtual terminal: what a pass costs, how windows follow point vertically
// and sideways, how rows are drawn (numbers, visible spaces, the mark), and typeout.
#include <string>

#include "engine/keys.h"
#include "display/typeout.h"
#include "display_fixture.h"
#include "editing/delete.h"
#include "text/mark.h"

namespace {

using Redisplay = DisplayTest;

TEST_F(Redisplay, FirstPassDrawsTheWindowAndItsModeLine) {
    EXPECT_EQ(row(0), "line 1");
    EXPECT_EQ(row(21), "line 22");
    EXPECT_EQ(row(22).substr(0, 4), "Tarn");
    EXPECT_EQ(attr(22, 0), mode_line_attribute);
    EXPECT_EQ(vterm.cursor_row, 0);
    EXPECT_EQ(vterm.cursor_col, 0);
}

TEST_F(Redisplay, NothingToDoSendsOnlyTheCursorMove) {
    redisplay();
    EXPECT_EQ(count(Count::bytes), 0);
    EXPECT_EQ(count(Count::moves), 1);
    EXPECT_EQ(count(Count::scrolls), 0);
}

TEST_F(Redisplay, TypingOneCharacterSendsOnlyTheCellsThatChanged) {
    move_to(line(10), 3);
    insert_chars('x', 1); // the first change also redraws the mode line's modified flag
    redisplay();
    vterm.counts = {};
    insert_chars('y', 1);
    redisplay();
    EXPECT_EQ(row(9), "linxye 10");
    EXPECT_EQ(count(Count::bytes), 5); // "ye 10" moved one cell right
    EXPECT_EQ(vterm.cursor_row, 9);
    EXPECT_EQ(vterm.cursor_col, 5);
}

TEST_F(Redisplay, DeletingALineScrollsTheRowsBelowOnce) {
    move_to(line(5), 0);
    insert_chars('x', 1);
    delete_chars(-1, 1, false);
    redisplay();
    vterm.counts = {};
    Line* gone = delete_region({line(5), 0}, {line(6), 0});
    lines_release(gone);
    redisplay();
    EXPECT_EQ(count(Count::scrolls), 1);
    EXPECT_EQ(row(4), "line 6");
    EXPECT_EQ(row(5), "line 7");
    EXPECT_EQ(row(21), "line 23");
    // The new bottom row is drawn whole; at most the one changed cell of row 4 besides.
    EXPECT_LE(count(Count::bytes), 7 + 1);
}

TEST_F(Redisplay, InsertingALineScrollsTheRowsBelowOnce) {
    move_to(line(5), 0);
    insert_chars('x', 1);
    delete_chars(-1, 1, false);
    redisplay();
    vterm.counts = {};
    split_lines(1);
    redisplay();
    EXPECT_EQ(count(Count::scrolls), 1);
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), "line 5");
    EXPECT_EQ(row(21), "line 21");
    EXPECT_LE(count(Count::bytes), 6);
}

TEST_F(Redisplay, TypeaheadDefersTheDrawingAndTheNextPassFinishesIt) {
    clear_screen_image(true);
    set_typeahead(true);
    redisplay();
    EXPECT_EQ(count(Count::bytes), 0);
    EXPECT_EQ(row(0), "");
    // A row whose write stopped early is drawn again, whole, by the next pass.
    output_countdown = -1;
    desired_screen[3].flags |= ROW_MUST_DRAW;
    update_row(3);
    EXPECT_EQ(physical_screen[3].identity, ID_INVALID);
    set_typeahead(false);
    redisplay();
    for (int r = 0; r < 22; r++) EXPECT_EQ(row(r), "line " + std::to_string(r + 1)) << r;
}

TEST_F(Redisplay, PointBelowTheWindowMovesItByScrollStep) {
    struct Case {
        int step;
        int cursor_row; // where point's line lands
    };
    // 22 text rows: point on line 23, one below the last text row.
    for (Case c : {Case{0, 11}, Case{1, 21}, Case{3, 19}}) {
        scroll_step = c.step;
        start(24, 80, 100);
        move_to(line(23), 0);
        redisplay();
        EXPECT_EQ(vterm.cursor_row, c.cursor_row) << "scroll-step " << c.step;
        EXPECT_EQ(row(c.cursor_row), "line 23") << "scroll-step " << c.step;
    }
    scroll_step = 1;
    start(24, 80, 100);
    move_to(line(80), 0); // a jump far away centres whatever scroll-step is
    redisplay();
    EXPECT_EQ(vterm.cursor_row, 11);
    scroll_step = 0;
}

TEST_F(Redisplay, PointPastTheRightEdgeScrollsItsRow) {
    struct Case {
        int from, to;   // display columns of point
        int offset;     // of point's row afterwards
        int cursor_col;
    };
    const Case cases[] = {
        {78, 79, 10, 70},   // one past the edge: scroll-width columns
        {0, 88, 11, 78},    // the extra column pays for the scroll mark
        {0, 200, 160, 41},  // a jump centres point's column
        {200, 150, 150, 1}, // back within scroll-width of the left edge
    };
    for (const Case& c : cases) {
        start(24, 80, 3);
        move_to(line(1), 0);
        insert_chars('x', 300);
        move_to(line(1), c.from);
        redisplay();
        move_to(line(1), c.to);
        redisplay();
        EXPECT_EQ(physical_screen[0].offset, c.offset) << c.from << " to " << c.to;
        EXPECT_EQ(vterm.cursor_col, c.cursor_col) << c.from << " to " << c.to;
        EXPECT_EQ(row(0)[0], '!') << c.from << " to " << c.to;
        EXPECT_EQ(row(1), "line 2"); // the other rows keep the window's offset
    }
}

TEST_F(Redisplay, LongLinesEndInTheContinuationMark) {
    start(24, 80, 3);
    move_to(line(1), 0);
    insert_chars('a', 79 - 6); // "line 1" + 73 = 79 columns: shown whole
    move_to(line(2), 0);
    insert_chars('b', 80 - 6);
    move_to(line(3), 0);
    redisplay();
    EXPECT_EQ(row(0).size(), 79u);
    EXPECT_EQ(row(0).back(), '1');
    EXPECT_EQ(row(1).size(), 79u);
    EXPECT_EQ(row(1).back(), '!');
}

TEST_F(Redisplay, NumberedRowsCarryAPrefix) {
    current_window->flags |= WIN_NUMBER_LINES;
    set_window_top(current_window, line(1));
    redisplay();
    EXPECT_EQ(row(0), "     1  line 1");
    EXPECT_EQ(vterm.cursor_col, 8);
    current_window->top_number = 1234567; // seven digits: the first six and "*"
    redisplay();
    EXPECT_EQ(row(0), "123456* line 1");
}

TEST_F(Redisplay, VisibleSpacesShowBlanksAndTabs) {
    move_to(line(2), 0);
    insert_chars('\t', 1);
    current_window->flags |= WIN_VISIBLE_SPACES;
    clear_screen_image(true);
    redisplay();
    EXPECT_EQ(row(0), "line_1");
    EXPECT_EQ(row(1), ">       line_2");
}

TEST_F(Redisplay, TheMarkIsHighlightedEvenAtTheEndOfALine) {
    push_mark(line(3), 6); // after "line 3"
    redisplay();
    EXPECT_EQ(attr(2, 6), text_attribute ^ highlight_attribute);
    EXPECT_EQ(attr(2, 5), text_attribute);
    EXPECT_EQ(attr(2, 7), text_attribute);
}

TEST_F(Redisplay, AnotherTextAttributeRepaintsEverythingInIt) {
    text_attribute = 0x1E;
    clear_screen_image(true);
    redisplay();
    EXPECT_EQ(row(0), "line 1");
    EXPECT_EQ(attr(0, 0), 0x1E);
    EXPECT_EQ(attr(5, 70), 0x1E);
    text_attribute = 7;
}

TEST_F(Redisplay, TypeoutPausesAScreenfulAtATime) {
    start(25, 80, 100);
    for (int i = 0; i < 3; i++) vterm.script.push_back({ScriptEvent::Kind::key, ' ', 0, {}, {}});
    start_typeout("Listing");
    for (int i = 1; i <= 50; i++) typeout("entry %d", i);
    end_typeout();
    // The third screenful: entries 45 to 50, the erased "--end--" row, then what the second
    // screenful left on rows 7 to 21.
    EXPECT_EQ(row(0), "entry 45");
    EXPECT_EQ(row(5), "entry 50");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(7), "entry 30");
    EXPECT_EQ(row(21), "entry 44");
    EXPECT_EQ(row(23).substr(0, 4), "Tarn"); // the bottom mode line stays
    for (int r = 0; r <= 22; r++) EXPECT_EQ(physical_screen[r].identity, ID_INVALID) << r;
    redisplay();
    for (int r = 0; r <= 22; r++) EXPECT_EQ(row(r), "line " + std::to_string(r + 1)) << r;
}

TEST_F(Redisplay, AKeyOtherThanSpaceEndsTypeout) {
    struct Case {
        int key;
        bool handed_back;
    };
    for (Case c : {Case{'q', true}, Case{7, false}}) {
        start(25, 80, 100);
        vterm.script.push_back({ScriptEvent::Kind::key, c.key, 0, {}, {}});
        start_typeout("Listing");
        for (int i = 1; i <= 50; i++) typeout("entry %d", i);
        EXPECT_TRUE(typeout_stopped);
        end_typeout();
        EXPECT_EQ(row(0), "entry 1"); // no second screenful, no "--end--" pause
        EXPECT_EQ(input_pending(), c.handed_back) << c.key;
        if (c.handed_back) {
            EXPECT_EQ(read_raw_key(), c.key);
        }
    }
}

// A terminal of one row has only the message line: the listing and its pauses take turns
// there instead of being written below the screen.
TEST_F(Redisplay, TypeoutOnAOneRowTerminalStaysOnTheScreen) {
    start(1, 40, 10);
    for (int i = 0; i < 4; i++) vterm.script.push_back({ScriptEvent::Kind::key, ' ', 0, {}, {}});
    start_typeout("Listing");
    for (int i = 1; i <= 3; i++) typeout("entry %d", i);
    EXPECT_EQ(row(0), "entry 3");
    end_typeout();
    EXPECT_EQ(virtual_script_left(), 0u); // one pause a line, and "--end--"
    EXPECT_EQ(row(0), "");
    start(24, 80, 100);
}

TEST_F(Redisplay, TypeoutIntoABufferShownInAWindow) {
    send_typeout_to_buffer = 1;
    Window* was = current_window;
    start_typeout("Listing");
    for (int i = 1; i <= 50; i++) typeout("entry %d", i);
    end_typeout();
    send_typeout_to_buffer = 0;
    EXPECT_EQ(current_window, was);
    EXPECT_STREQ(current_buffer->name, "Main");
    Buffer* listing = buffer_find("Listing");
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->kind, KIND_SCRATCH);
    EXPECT_EQ(buffer_line_count(listing), 51); // 50 lines, each with its line end
    EXPECT_EQ(listing->point_line, listing->first);
    EXPECT_EQ(listing->point_char, 0);
    EXPECT_EQ(window_for_buffer(listing), first_window->next);
    EXPECT_FALSE(display_frozen);
}

} // namespace
