// A reply longer than the screen, seen in a real terminal: the message line scrolls sideways
// behind a "!" and the terminal's cursor stays on the cell after the last character typed.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tarn_fixture.h"

namespace {

TEST(PromptE2E, LongReplyScrollsSidewaysWithTheCursorOnTheRightCell) {
    Tarn t;
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    pty_send(s, "\x1bx" + std::string(100, 'a'));
    ASSERT_TRUE(pty_wait_for(s, ": !" + std::string(59, 'a'))) << pty_dump(s);
    pty_settle(s);
    EXPECT_EQ(pty_row(s, 23), ": !" + std::string(59, 'a'));
    EXPECT_EQ(pty_cursor(s), std::make_pair(23, 62));
    // Back to the start of the reply: all of it shows from its first character, cut at the
    // edge with "!", and the cursor follows.
    pty_send(s, "\x01");
    ASSERT_TRUE(pty_wait_for(s, ": " + std::string(76, 'a') + "!")) << pty_dump(s);
    pty_settle(s);
    EXPECT_EQ(pty_cursor(s), std::make_pair(23, 2));
}

// Typed ahead, the prompt is never drawn; the move its end makes to the message line must
// still reach the display, or the listing that follows starts on the message line.
TEST(PromptE2E, ListingAfterATypedAheadPromptStartsAtTheTop) {
    Tarn t;
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    pty_send(s, "\x1bxapropos\rpop-mark\r");
    ASSERT_TRUE(pty_wait_for(s, "--end--")) << pty_dump(s);
    pty_settle(s);
    EXPECT_EQ(pty_row(s, 0), "Commands") << pty_dump(s);
    EXPECT_EQ(pty_row(s, 1), "--------");
    EXPECT_EQ(pty_row(s, 23).find("Commands"), std::string::npos) << pty_row(s, 23);
}

} // namespace
