// The console layer's decisions: the rows a scroll leaves over, the cut of the screen buffer
// to the window, the control handler's answers, the texts of its boxes, and the code pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/code_page.h"
#include "console/windows_rules.h"
#include "base/types.h"

namespace {

TEST(WindowsRules, ScrollMovesTheRowsThatStayAndBlanksTheRowsLeftOver) {
    const struct {
        int top, bottom, n;
        ScrollPlan plan;
    } cases[] = {
        // Up by 2 in rows 0 to 9: rows 2-9 go to 0; the scroll blanks 8-9 itself.
        {0, 9, 2, {true, 2, 9, 0, 8, 1}},
        // Up by 7: rows 7-9 go to 0-2; rows 3 to 6 are neither source nor destination.
        {0, 9, 7, {true, 7, 9, 0, 3, 6}},
        // Down by 7 in rows 5 to 14: rows 5-7 go to 12-14; rows 8 to 11 are left over.
        {5, 14, -7, {true, 5, 7, 12, 8, 11}},
        {5, 14, -3, {true, 5, 11, 8, 12, 7}},
        // Nothing stays: no move (its source would be empty), every row is blanked.
        {0, 9, 10, {false, 0, -1, 0, 0, 9}},
        {3, 4, -30, {false, 0, -1, 0, 3, 4}},
        {0, 9, 0, {false, 0, -1, 0, 0, -1}},
    };
    for (const auto& c : cases) {
        ScrollPlan p = plan_scroll(c.top, c.bottom, c.n);
        const std::string what =
            std::to_string(c.top) + ".." + std::to_string(c.bottom) + " by " + std::to_string(c.n);
        EXPECT_EQ(p.move, c.plan.move) << what;
        if (p.move) {
            EXPECT_EQ(p.source_top, c.plan.source_top) << what;
            EXPECT_EQ(p.source_bottom, c.plan.source_bottom) << what;
            EXPECT_EQ(p.destination_top, c.plan.destination_top) << what;
        }
        EXPECT_EQ(p.fill_first, c.plan.fill_first) << what;
        EXPECT_EQ(p.fill_last, c.plan.fill_last) << what;
    }
}

TEST(WindowsRules, TheScreenIsTheWindowAndTheBufferIsCutToIt) {
    // A 120x300 buffer behind an 80x25 window scrolled down to row 100.
    ScreenFit cut = fit_to_window(120, 300, 0, 100, 79, 124);
    EXPECT_EQ(cut.columns, 80);
    EXPECT_EQ(cut.rows, 25);
    EXPECT_TRUE(cut.resize_buffer);
    EXPECT_EQ(cut.co, 80);
    ScreenFit exact = fit_to_window(80, 25, 0, 0, 79, 24);
    EXPECT_FALSE(exact.resize_buffer);
    // Wider than the widest screen line: the columns in use stop there.
    ScreenFit wide = fit_to_window(600, 50, 0, 0, 599, 49);
    EXPECT_EQ(wide.columns, 600);
    EXPECT_EQ(wide.co, MAXCOLS);
}

TEST(WindowsRules, ControlEvents) {
    const struct {
        unsigned event;
        ControlAction action;
        bool handled;
    } cases[] = {
        {CONTROL_C, ControlAction::interrupt, true},
        {CONTROL_BREAK, ControlAction::nothing, false},
        {CONTROL_CLOSE, ControlAction::close, false},
        {CONTROL_LOGOFF, ControlAction::close, false},
        {CONTROL_SHUTDOWN, ControlAction::close, false},
        {3, ControlAction::nothing, false},
    };
    for (const auto& c : cases) {
        ControlDecision d = decide_control_event(c.event);
        EXPECT_EQ(d.action, c.action) << c.event;
        EXPECT_EQ(d.handled, c.handled) << c.event;
    }
}

TEST(WindowsRules, TextsOfTheBoxes) {
    char caption[ERROR_CAPTION_SIZE];
    format_error_caption(caption, "SetConsoleActiveScreenBuffer(conout)", "The handle is invalid.");
    EXPECT_STREQ(
        caption,
        "Console function \"SetConsoleActiveScreenBuffer(conout)\" failed: The handle is invalid.");
    format_error_caption(caption, std::string(300, 'x').c_str(), "text");
    EXPECT_EQ(std::strlen(caption), ERROR_CAPTION_SIZE - 1);

    const struct {
        const char* text;
        const char* cut;
    } texts[] = {{"Access is denied.\r\n", "Access is denied."},
                 {"one\ntwo\rthree", "one\ntwo"},
                 {"line feed only\n", "line feed only"},
                 {"", ""}};
    for (const auto& t : texts) {
        char buf[64];
        std::strcpy(buf, t.text);
        cut_system_text(buf);
        EXPECT_STREQ(buf, t.cut);
    }
}

TEST(WindowsRules, MessageBoxesOnlyWhereTheConsoleIsSeen) {
    const struct {
        bool has_window, visible;
        const char* window_class;
        bool seen;
    } cases[] = {
        {true, true, "ConsoleWindowClass", true},
        {true, false, "PseudoConsoleWindow", true}, // Windows Terminal
        {true, false, "WineConsoleClass", false},   // Wine's console on a text terminal
        {false, false, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(console_box_visible(c.has_window, c.visible, c.window_class), c.seen)
            << c.window_class;
}

} // namespace

// The byte model's code page keeps the console's single-byte page, falls back to the OEM page
// and then to 437, and gives itself again once the console is pinned to it.
TEST(WindowsCodePages, ThePinnedSingleBytePage) {
    const struct {
        unsigned console;
        bool console_single;
        unsigned oem;
        bool oem_single;
        unsigned expected;
    } cases[] = {
        {437, true, 437, true, 437},      {850, true, 437, true, 850},
        {1252, true, 850, true, 1252},    {65001, false, 850, true, 850},
        {932, false, 932, false, 437},    {65001, false, 936, false, 437},
    };
    for (const auto& c : cases) {
        const unsigned page = single_byte_code_page(c.console, c.console_single, c.oem, c.oem_single);
        EXPECT_EQ(page, c.expected) << c.console << " " << c.oem;
        EXPECT_EQ(single_byte_code_page(page, true, c.oem, c.oem_single), page);
    }
    EXPECT_TRUE(utf8_by_default(65001, false));
    EXPECT_TRUE(utf8_by_default(437, true));
    EXPECT_FALSE(utf8_by_default(437, false));
    EXPECT_FALSE(utf8_by_default(1252, false));
}
