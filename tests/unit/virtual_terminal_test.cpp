// The virtual terminal that every behaviour test trusts: its key-script parser and the way it
// applies output, so that a fault it shows is the editor's and not the harness's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal.h"
#include "console/virtual_terminal.h"

namespace {

// Flattens the events to one number each: a key's code, -1 for a pause, -2 for anything else. The
// negative marks cannot be confused with key codes, which are bytes here.
std::vector<int> keys_of(const std::string& script) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(parse_key_script(script, events, error)) << error;
    std::vector<int> keys;
    for (const ScriptEvent& e : events)
        keys.push_back(e.kind == ScriptEvent::Kind::key ? e.a : e.kind == ScriptEvent::Kind::pause ? -1 : -2);
    return keys;
}

TEST(KeyScript, CaretNotationEscapesAndSpecialKeys) {
    // A caret takes the letter in either case: ^X and ^x are both 24. One space after ESC belongs
    // to the notation, so "ESC  " needs two to give a space key, while the space in "a b" is a key
    // itself. A backslash before ESC makes it three plain letters.
    struct Case {
        std::string script;
        std::vector<int> keys;
    } cases[] = {
        {"^X^F", {24, 6}},       {"^x^@^?^[", {24, 0, 127, 27}}, {"ESC x", {27, 'x'}},
        {"ESC  ", {27, ' '}},    {"ESCx", {27, 'x'}},            {"a b", {'a', ' ', 'b'}},
        {"\\r\\n\\t\\e\\s", {13, 10, 9, 27, 32}},                {"\\x80\\xFF", {128, 255}},
        {"\\^\\\\\\{\\ESC", {'^', '\\', '{', 'E', 'S', 'C'}},    {"{Home}", {255, 71}},
    };
    for (auto& c : cases) EXPECT_EQ(keys_of(c.script), c.keys) << c.script;
    // A special key is 255 followed by its code, and {#45} gives that code directly. Plain Delete
    // is the exception, the single byte 127, though S-Delete is a pair again.
    EXPECT_EQ(keys_of("{C-Home}{S-F1}{F12}{Delete}{S-Delete}{#45}"),
              (std::vector<int>{255, 119, 255, 84, 255, 134, 127, 255, 183, 255, 45}));
    EXPECT_EQ(keys_of("a{wait}b"), (std::vector<int>{'a', -1, 'b'}));
}

TEST(KeyScript, PastesAndMouseReportsAreEventsOfTheirOwn) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(parse_key_script("a{paste}{x}^Q\\r{/paste}{mouse wheel-down drag 3 70}b", events, error)) << error;
    // Must stop the test on failure, since the lines below index up to events[3].
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::paste);
    EXPECT_EQ(events[1].text, "{x}^Q\r"); // as it stands, but for the escapes
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::mouse);
    EXPECT_EQ(events[2].mouse.button, MouseButton::wheel_down);
    EXPECT_EQ(events[2].mouse.action, MouseAction::drag);
    EXPECT_EQ(events[2].mouse.row, 3);
    EXPECT_EQ(events[2].mouse.col, 70);
    EXPECT_EQ(events[3].a, 'b');
}

TEST(KeyScript, UnreadableScriptsAreErrors) {
    // Among these are a code above one byte, an escape with one hex digit, a paste left open and
    // mouse reports lacking an action or a column. Each error must also name the offset where
    // reading stopped.
    for (std::string bad : {"^", "^1", "{Home", "{Nope}", "{X-Up}", "{M-x}", "{#256}", "{size 0x80}", "\\x4", "\\",
                            "{paste}abc", "{paste}\\x4{/paste}", "{mouse left 1 2}", "{mouse left press 1}",
                            "{mouse top press 1 2}", "{mouse left hold 1 2}"}) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(parse_key_script(bad, events, error)) << bad;
        EXPECT_NE(error.find("offset"), std::string::npos) << bad;
    }
}

// The cells lie row after row in one array, so r must be below the number of rows.
std::string grid_row(int r) {
    return std::string(vterm.cells.begin() + r * vterm.cols, vterm.cells.begin() + (r + 1) * vterm.cols);
}

TEST(VirtualTerminal, AppliesOutputAtFlushesAndTracksTheCursor) {
    virtual_terminal_reset(3, 4);
    int rows, cols;
    term_size(&rows, &cols);
    term_move_cursor(0, 1);
    term_put_char('a');
    EXPECT_EQ(grid_row(0), "    "); // buffered until the flush
    term_set_attribute(112, 7);
    term_put_char('b');
    term_flush();
    EXPECT_EQ(grid_row(0), " ab ");
    EXPECT_EQ(vterm.attrs[1], 7);
    EXPECT_EQ(vterm.attrs[2], 112);
    term_put_char('c');
    term_put_char('d'); // wraps to the next row
    term_put_char('\b');
    term_put_char('e');
    term_flush();
    EXPECT_EQ(grid_row(0), " abc");
    EXPECT_EQ(grid_row(1), "e   ");
    // The bytes are a, b, c, d, the backspace and e; cursor moves and attributes add nothing. Each
    // of the two flushes is one write.
    EXPECT_EQ(vterm.counts[Count::bytes], 6);
    EXPECT_EQ(vterm.counts[Count::writes], 2);
}

TEST(VirtualTerminal, WritingTheLastCellScrollsLikeARealTerminal) {
    virtual_terminal_reset(2, 3);
    term_set_attribute(7, 7);
    term_move_cursor(0, 0);
    for (char c : std::string("top")) term_put_char(c);
    term_move_cursor(1, 0);
    for (char c : std::string("end")) term_put_char(c);
    term_flush();
    // The d of "end" fills the bottom right cell, which scrolls the screen: "top" is lost and
    // "end" moves up a row.
    EXPECT_EQ(grid_row(0), "end");
    EXPECT_EQ(grid_row(1), "   ");
}

TEST(VirtualTerminal, ScrollMovesOnlyTheRegion) {
    virtual_terminal_reset(5, 2);
    int rows, cols;
    term_size(&rows, &cols);
    for (int r = 0; r < 5; r++) {
        term_move_cursor(r, 0);
        // One digit per row leaves the bottom right cell unwritten, so filling the grid does not
        // itself scroll it.
        term_put_char('0' + r);
    }
    // Rows 1 to 3, both included, move up by one. No flush comes first, so the scroll itself must
    // bring out the pending digits before it moves anything.
    term_scroll(1, 3, 1);
    EXPECT_EQ(grid_row(0) + grid_row(1) + grid_row(2) + grid_row(3) + grid_row(4), "0 2 3   4 ");
    // A negative count moves down: from 2, 3, blank, the 2 lands on row 3 and the other two rows
    // fall out of the region.
    term_scroll(1, 3, -2);
    EXPECT_EQ(grid_row(1) + grid_row(2) + grid_row(3), "    2 ");
}

} // namespace
