// Bracket matching as a user meets it: moving over lists and s-expressions, into and out of
// lists, killing an s-expression, and the flash of the matching bracket, with brackets in
// strings, character constants, comments and after backslashes left out of the count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

const std::string C_MODE = "ESC xc-mode\r";

struct Case {
    std::string text;
    std::string keys;
    int line;
    int chr;
    std::string message; // "" when no message is expected
};

void expect_moves(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        RunResult r = edit(c.text, c.keys);
        const std::string label = c.text + " / " + c.keys;
        EXPECT_EQ(r.buffer().point_line, c.line) << label;
        EXPECT_EQ(r.buffer().point_char, c.chr) << label;
        EXPECT_EQ(r.message, c.message) << label;
        EXPECT_EQ(r.counts["beeps"].total, c.message.empty() ? 0 : 1) << label;
        EXPECT_EQ(r.buffer().text(), c.text) << label; // motion never changes text
    }
}

const std::string UNBALANCED = "[Unbalanced parenthesis]";
const std::string MISMATCHED = "[Mismatched parentheses]";

TEST(Sexp, WhatCountsAsABracket) {
    expect_moves({
        // a quoted bracket is left out in every mode
        {"(\"(\") x", "ESC ^N", 0, 5, ""},
        {"(\"(\") x", C_MODE + "ESC ^N", 0, 5, ""},
        // apostrophes quote only in the C mode
        {"('(') x", C_MODE + "ESC ^N", 0, 5, ""},
        {"('(') x", "ESC ^N", 0, 0, UNBALANCED},
        // one backslash escapes a bracket, two do not
        {"(\\() x", "ESC ^N", 0, 4, ""},
        {"(\\\\() x", "ESC ^N", 0, 0, UNBALANCED},
        // brackets in C comments are left out
        {"(/* ) */ a) x", C_MODE + "ESC ^N", 0, 11, ""},
        {"(/* ) */ a) x", "ESC ^N", 0, 5, ""},
        // backward from inside a comment: what it counted there is dropped at the "/*"
        {"( a /* ) b", C_MODE + "^EESC ^U", 0, 0, ""},
        {"( a /* ) b", "^EESC ^U", 0, 10, ""},
    });
}

TEST(Sexp, ListsAndExpressions) {
    expect_moves({
        {"foo bar (baz qux) end", "ESC ^F", 0, 3, ""},
        {"foo bar (baz qux) end", "^U3ESC ^F", 0, 17, ""},
        {"foo bar (baz qux) end", "^EESC ^B", 0, 18, ""},
        {"foo bar (baz qux) end", "^E^U-2ESC ^F", 0, 8, ""},
        // the list commands pass over words and closing brackets
        {"foo ) (a) b", "ESC ^N", 0, 9, ""},
        {"(a) foo", "^EESC ^P", 0, 0, ""},
        {"(a) foo", "^E^U-1ESC ^N", 0, 0, ""},
        {"(a\n(b)\nc) d", "ESC ^N", 2, 2, ""},
        {"(a\n(b)\nc) d", "^N^N^F^FESC ^P", 0, 0, ""},
        // a partner of another kind is taken with a complaint; none at all leaves point
        {"(a]", "^EESC ^P", 0, 0, MISMATCHED},
        {"x (a b", "ESC ^N", 0, 2, UNBALANCED},
        // nothing to move over at the ends of the buffer
        {"ab", "^EESC ^F", 0, 2, ""},
        {"ab", "ESC ^B", 0, 0, ""},
        // an escaped bracket under point stops the command without a sound
        {"\\(a)", "^FESC ^F", 0, 1, ""},
    });
}

TEST(Sexp, DownAndUpLists) {
    expect_moves({
        {"x (a [b])", "ESC ^D", 0, 3, ""},
        {"x (a [b])", "^U2ESC ^D", 0, 6, ""},
        {"x\n  (a)", "ESC ^D", 1, 3, ""},
        {"x )", "ESC ^D", 0, 0, "[No contained expression]"},
        {"xyz", "ESC ^D", 0, 0, "[No contained expression]"},
        {"(a (b c) d)", "^U9^FESC ^U", 0, 0, ""},
        {"(a (b c) d)", "^U6^FESC ^U", 0, 3, ""},
        {"(a (b c) d)", "^U6^F^U2ESC ^U", 0, 0, ""},
        {"(a (b c) d)", "^U6^F^U-1ESC ^D", 0, 3, ""},
        // between two top-level forms there is nothing to go up to, and nothing is said
        {"(a)\n\n(b)", "^NESC ^U", 1, 0, ""},
        {"x (a", "^EESC ^U", 0, 2, ""},
        {"x a)", "^EESC ^U", 0, 4, UNBALANCED},
        // a count goes on only while point moves: one report, and a huge count ends at once
        {"x a)", "^E^U3ESC ^U", 0, 4, UNBALANCED},
        {"x a)", "^EESC 999999999ESC ^U", 0, 4, UNBALANCED},
        {"(abc", "^U3ESC ^F", 0, 0, UNBALANCED},
        {"(abc", "ESC 999999999ESC ^F", 0, 0, UNBALANCED},
    });
}

TEST(Sexp, KillSExpression) {
    RunResult r = edit("foo (a b) c", "^U4^FESC ^K^E^Y");
    EXPECT_EQ(r.buffer().text(), "foo  c(a b)");
    // consecutive kills build one entry
    r = edit("one two three", "ESC ^KESC ^K^E^Y");
    EXPECT_EQ(r.buffer().text(), " threeone two");
    r = edit("", "ESC ^K");
    EXPECT_GE(r.counts["beeps"].total, 1);
}

const std::string SHOW_MATCH = "ESC xshow-match-mode\r";

TEST(Sexp, ParenFlash) {
    // the match is in the window: point rests on it and comes back after the bracket
    RunResult r = edit("", SHOW_MATCH + "(a [b]{wait}");
    EXPECT_EQ(r.buffer().text(), "(a [b]");
    EXPECT_EQ(r.buffer().point_char, 6);
    EXPECT_EQ(r.counts["beeps"].total, 0);
    r = edit("", SHOW_MATCH + "(a]");
    EXPECT_EQ(r.message, MISMATCHED);
    EXPECT_EQ(r.counts["beeps"].total, 1);
    r = edit("", SHOW_MATCH + "a)");
    EXPECT_EQ(r.message, UNBALANCED);
    // off screen: the line of the match is shown instead
    std::string text = "(begin here\n";
    for (int i = 0; i < 40; ++i)
        text += "x\n";
    r = edit(text, SHOW_MATCH + "ESC >)");
    EXPECT_EQ(r.message, "(begin here");
    EXPECT_EQ(r.counts["beeps"].total, 0);
}

} // namespace
