// The screen image over the virtual terminal: what write_string, clear_to_eol and the row moves
// send, and what the terminal then shows. Each test starts from a fresh image of 10 x 40.
#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"

namespace {

constexpr int ROWS = 10;
constexpr int COLS = 40;

class ScreenTest : public VirtualScreenTest {
protected:
    void SetUp() override {
        start_screen(ROWS, COLS);
        term_flush();
        vterm.counts = {};
    }
    static int write_at(int row, int col, const std::string& text, const Highlight* style = nullptr,
                        bool abortable = false) {
        set_write_position(row, col);
        int done = write_string(text.c_str(), style, abortable);
        term_flush();
        return done;
    }
    static std::string terminal_row(int r) {
        return std::string(reinterpret_cast<const char*>(&vterm.cells[r * COLS]), COLS);
    }
    // The first n cells of row r of the image.
    static std::string image_row(int r, int n) {
        std::string s;
        for (int c = 0; c < n; c++) s += screen_rows[r].cells[c].bytes[0];
        return s;
    }
    static long sent() { return vterm.counts[Count::bytes]; }
};

TEST_F(ScreenTest, UnchangedTextSendsNothing) {
    write_at(2, 3, "hello");
    long first = sent();
    EXPECT_EQ(first, 5);
    write_at(2, 3, "hello");
    EXPECT_EQ(sent(), first);
    write_at(2, 3, "help!");
    EXPECT_EQ(sent(), first + 2); // only the two cells that differ
    EXPECT_EQ(terminal_row(2).substr(3, 5), "help!");
}

// A letter the terminal shows is drawn again when a mark now joins it: the cell holds the whole
// cluster, and the letter after it, unchanged, still costs nothing.
TEST_F(ScreenTest, AShownLetterThatAMarkJoinsIsDrawnAgain) {
    utf_8 = 1;
    write_at(2, 3, "exy");
    const long first = sent();
    write_at(2, 3, "e\u0301xy");
    EXPECT_EQ(std::string(screen_rows[2].cells[3].bytes.data(), screen_rows[2].cells[3].length), "e\u0301");
    EXPECT_EQ(screen_rows[2].cells[4].bytes[0], 'x');
    EXPECT_EQ(sent(), first + 3); // the cluster's bytes alone
    utf_8 = 0;
}

TEST_F(ScreenTest, TextIsCutAtTheLastWritableColumn) {
    struct Case {
        int col;
        std::string text;
        std::string shown; // from col on
    };
    const int room = COLS - 1 - 30;
    const Case cases[] = {
        {30, std::string(room, 'a'), std::string(room, 'a')},                  // fits exactly
        {30, std::string(room + 1, 'b'), std::string(room - 1, 'b') + "!"},    // one too many
        {30, std::string(100, 'c'), std::string(room - 1, 'c') + "!"},
        {COLS - 1, "zzz", ""}, // the last column is never written
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(write_at(4, c.col, c.text), 1) << c.text;
        std::string row = terminal_row(4);
        EXPECT_EQ(row.substr(c.col, c.shown.size()), c.shown) << c.text;
        EXPECT_EQ(row[COLS - 1], ' ') << c.text;
    }
}

TEST_F(ScreenTest, FullBottomRowNeverScrollsTheTerminal) {
    write_at(ROWS - 2, 0, "above");
    write_at(ROWS - 1, 0, std::string(COLS, 'x'));
    EXPECT_EQ(terminal_row(ROWS - 2).substr(0, 5), "above");
    EXPECT_EQ(terminal_row(ROWS - 1), std::string(COLS - 2, 'x') + "! ");
}

TEST_F(ScreenTest, HighlightedBlanksDifferFromPlainOnes) {
    Highlight style{0, 0, set_mode_line_layer, nullptr}; // whole row in the mode-line layer
    write_at(1, 0, "a b c", &style);
    EXPECT_EQ(terminal_row(1).substr(0, 5), "a b c");
    EXPECT_EQ(vterm.attrs[1 * COLS + 1], mode_line_attribute);
    long before = sent();
    write_at(1, 0, "a b c"); // same characters without the highlight: every cell changes colour
    EXPECT_EQ(sent() - before, 5);
    EXPECT_EQ(terminal_row(1).substr(0, 5), "a b c");
    EXPECT_EQ(vterm.attrs[1 * COLS + 1], text_attribute);
}

TEST_F(ScreenTest, CharacterTwoFiftyFiveShowsAsOne) {
    write_at(0, 0, "\xff");
    EXPECT_EQ(vterm.cells[0], 1);
    EXPECT_EQ(screen_rows[0].cells[0].bytes[0], 1);
}

TEST_F(ScreenTest, InsideRangeColoursAndRestoresTheLayer) {
    Highlight style{2, 3, nullptr, set_highlight_layer};
    write_at(3, 0, "abcdefgh", &style);
    for (int c = 0; c < 8; c++) {
        bool inside = c >= 2 && c < 5;
        EXPECT_EQ(vterm.attrs[3 * COLS + c], inside ? (text_attribute ^ highlight_attribute) : text_attribute) << c;
    }
    EXPECT_EQ(c_attr, text_attribute); // the layer is off again after the write
    long before = sent();
    Highlight moved{3, 3, nullptr, set_highlight_layer};
    write_at(3, 0, "abcdefgh", &moved);
    EXPECT_EQ(sent() - before, 2); // the cell that leaves the range and the one that enters it
}

TEST_F(ScreenTest, AbortableWriteStopsForTypeaheadButNotInsideAHighlight) {
    Highlight style{10, 10, nullptr, set_highlight_layer};
    write_at(5, 0, std::string(30, 'a'), &style);
    set_typeahead(true);
    output_countdown = -1;
    // The row was coloured from 10 to 20: the write must repaint that much before it may stop.
    EXPECT_EQ(write_at(5, 0, std::string(30, 'b'), nullptr, true), 0);
    EXPECT_EQ(terminal_row(5).substr(0, 21), std::string(20, 'b') + "a");
    for (int c = 10; c < 20; c++) EXPECT_EQ(vterm.attrs[5 * COLS + c], text_attribute) << c;
}

TEST_F(ScreenTest, LongWriteLooksForTypeaheadOncePer256Characters) {
    virtual_terminal_reset(3, 600);
    read_screen_size();
    make_screen();
    set_typeahead(true);
    vterm.counts = {};
    output_countdown = OUTPUT_COUNTDOWN;
    EXPECT_EQ(write_at(0, 0, std::string(500, 'q'), nullptr, true), 0);
    EXPECT_EQ(sent(), OUTPUT_COUNTDOWN + 1);
    set_typeahead(false);
    output_countdown = OUTPUT_COUNTDOWN;
    EXPECT_EQ(write_at(0, 0, std::string(500, 'q'), nullptr, true), 1);
    EXPECT_EQ(sent(), 500); // the second write sends only the cells the first did not
}

TEST_F(ScreenTest, ClearToEndOfLineClearsOnlyWhatWasWritten) {
    write_at(6, 0, "some text");
    set_write_position(6, 4);
    clear_to_eol();
    term_flush();
    EXPECT_EQ(terminal_row(6).substr(0, 9), "some     ");
    EXPECT_EQ(vterm.counts[Count::clear_eols], 1);
    set_write_position(6, 4);
    clear_to_eol();
    EXPECT_EQ(vterm.counts[Count::clear_eols], 1); // known blank: nothing is sent
}

TEST_F(ScreenTest, OpeningAndClosingRowsMovesRecordsAndTheTerminalAlike) {
    for (int r = 0; r < ROWS; r++) write_at(r, 0, "row" + std::to_string(r));
    insert_screen_lines(2, 3, 8);
    const char* expected_after_insert[ROWS] = {"row0", "row1", "row2", "", "", "row3", "row4", "row5", "row6", "row9"};
    for (int r = 0; r < ROWS; r++) {
        std::string want = expected_after_insert[r];
        EXPECT_EQ(terminal_row(r).substr(0, 4), (want + "    ").substr(0, 4)) << r;
        EXPECT_EQ(image_row(r, 4), (want + "    ").substr(0, 4)) << r;
    }
    EXPECT_EQ(vterm.counts[Count::scrolls], 1);
    delete_screen_lines(2, 3, 8);
    const char* expected_after_delete[ROWS] = {"row0", "row1", "row2", "row3", "row4", "row5", "row6", "", "", "row9"};
    for (int r = 0; r < ROWS; r++) {
        std::string want = (std::string(expected_after_delete[r]) + "    ").substr(0, 4);
        EXPECT_EQ(terminal_row(r).substr(0, 4), want) << r;
        EXPECT_EQ(image_row(r, 4), want) << r;
    }
    long before = sent();
    for (int r = 0; r < 7; r++) write_at(r, 0, "row" + std::to_string(r));
    EXPECT_EQ(sent(), before); // image and terminal agree after the moves
}

TEST_F(ScreenTest, LayersCombineIntoTheCurrentAttribute) {
    set_mode_line_layer(1);
    EXPECT_EQ(c_attr, mode_line_attribute);
    set_highlight_layer(1);
    EXPECT_EQ(c_attr, mode_line_attribute ^ highlight_attribute);
    set_mode_line_layer(0);
    EXPECT_EQ(c_attr, text_attribute ^ highlight_attribute);
    set_highlight_layer(0);
    EXPECT_EQ(c_attr, text_attribute);
}

TEST(ExpandLine, CellsOfALine) {
    struct Case {
        const char* text;
        int tab;
        int skip;
        bool visible;
        int limit;
        const char* cells;
    };
    const Case cases[] = {
        {"abcde\tx", 8, 0, false, 40, "abcde   x"}, // a tab at column 5 takes 3 cells
        {"abcde\tx", 0, 0, false, 40, "abcde^Ix"},  // without tab stops it is a control
        {"\x01z\x7f", 8, 0, false, 40, "^Az^?"},
        {"a b\tc", 4, 0, true, 40, "a_b>c"},
        {"0123456789", 8, 4, false, 40, "456789"},  // skipped columns
        {"\tab", 8, 3, false, 40, "     ab"},    // skipping into a tab keeps its tail
        {"0123456789", 8, 0, false, 11, "0123456789"}, // fits before the limit's last cell
        {"0123456789A", 8, 0, false, 11, "0123456789!"},
    };
    for (const Case& c : cases) {
        tab_width = c.tab;
        char out[64];
        expand_line(c.text, c.skip, out, c.limit, c.visible);
        EXPECT_STREQ(out, c.cells) << c.text << " tab " << c.tab << " skip " << c.skip;
    }
    tab_width = 8;
}

} // namespace
