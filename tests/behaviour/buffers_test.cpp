// Buffers and windows as a user meets them through the keys: what a killed buffer's window
// shows next, and sideways scrolling pushed to its limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/runner.h"

TEST(Buffers, KillingNeverHandsThePromptsBufferToAWindow) {
    // The kill prompt itself puts "*minibuf*" into the list, right after "Main": it must not
    // become the replacement shown and edited as if it were a text buffer.
    const struct {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"x^Xk\ry\r", "Main"}, // the only buffer: a fresh "Main"
        // Killing c.txt made "Main" the previous buffer, so "Main" has no other to go back to.
        {"^X^Fb.txt\r^X^Fc.txt\r^XbMain\r^Xkc.txt\r^Xk\r", "b.txt"},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.files = {{"b.txt", "b\n"}, {"c.txt", "c\n"}};
        RunResult r = run_tarn(c.keys, o);
        EXPECT_EQ(r.buffer().name, c.shown) << c.keys;
        EXPECT_EQ(r.buffer().kind, 2) << c.keys;
        EXPECT_NE(r.row(22).find(std::string("[") + c.shown + ":"), std::string::npos) << r.row(22);
    }
}

TEST(Windows, SidewaysScrollingSaturatesInsteadOfWrapping) {
    // Two scrolls by the largest argument: the offset stays at its largest value (the mode line
    // keeps its ">>"), rather than wrapping round to a negative value clamped to 0.
    const std::string big = "ESC 2147483647ESC xscroll-left\r";
    RunOptions o;
    o.args = {"a.txt"};
    o.files = {{"a.txt", "a\n"}};
    RunResult r = run_tarn(big + big, o);
    EXPECT_EQ(r.row(22).rfind("Tarn>>", 0), 0u) << r.row(22);
    r = run_tarn(big + "ESC 5ESC xscroll-right\r", o);
    EXPECT_EQ(r.row(22).rfind("Tarn>>", 0), 0u) << r.row(22);
}
