// C indentation as a user types it: Tab within a line's indentation, Tab after text, a "}"
// typed on a blank line, the argument alignment inside "(", and the commands that shift the
// lines of the region.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

const std::string C_MODE = "ESC xc-mode\r";

std::string set(const std::string& name, const std::string& value) {
    return "ESC xset\r" + name + "\r" + value + "\r";
}

TEST(CIndent, Tab) {
    const std::string tab = C_MODE + "^N\t";
    expect_cases({
        // one level inside a "{" of its own
        {"{\nx", tab, "{\n\tx", 1, 1},
        // a line already there goes one level further each time
        {"{\nx", tab + "\t", "{\n\t\tx", 1, 2},
        {"{\n  x", tab, "{\n\tx", 1, 1},
        // a top-level line is indented by one level
        {"x", C_MODE + "\t", "\tx", 0, 1},
        // a "{" that ends a statement's first line indents like the statement
        {"  if (x) {\ny", tab, "  if (x) {\n\ty", 1, 1},
        {"    else {\ny", C_MODE + set("c-indentation-increment", "4") + "^N\t", "    else {\n\ty",
         1, 1},
        // a brace in a comment or a string does not count
        {"{\n  /* { */ \"{\"\nx", C_MODE + "^N^N\t", "{\n  /* { */ \"{\"\n\tx", 2, 1},
        // inside "(": aligned after it, or indented from its line by c-argument-indentation
        {"  foo(a,\nb", tab, "  foo(a,\n      b", 1, 6},
        {"  foo(a,\nb", C_MODE + set("c-argument-indentation", "3") + "^N\t", "  foo(a,\n     b", 1,
         5},
        // after text on the line, Tab indents what follows point to the next level
        {"ab  cd", C_MODE + "^F^F^F\t", "ab\tcd", 0, 3},
        {"ab", C_MODE + "^E\t", "ab\t", 0, 3},
    });
    // a step of 0 leaves the line as it is rather than failing
    RunResult zero = edit("{\nx", C_MODE + set("c-indentation-increment", "0") + "^N\t");
    EXPECT_EQ(zero.buffer().text(), "{\nx");
}

TEST(CIndent, ClosingBrace) {
    expect_cases({
        {"int f()\n{\n  if (x) {\n\tfoo;\n", C_MODE + "ESC >}",
         "int f()\n{\n  if (x) {\n\tfoo;\n  }", 4, 3},
        {"{\n\tx;\n\t", C_MODE + "ESC >}", "{\n\tx;\n}", 2, 1},
        {"\t{\n\t\tx;\n", C_MODE + "ESC >}", "\t{\n\t\tx;\n\t}", 2, 2},
        // after text the brace is only typed
        {"{\n  x", C_MODE + "^N^E}", "{\n  x}", 1, 4},
        // outside the C mode it is only typed
        {"{\n  x;\n    ", "ESC >}", "{\n  x;\n    }", 2, 5},
    });
    // with show-match-mode on, the "{" that the indentation found is the match
    RunResult r = edit("{\n  (\n", C_MODE + "ESC xshow-match-mode\rESC >}");
    EXPECT_EQ(r.message, "[Mismatched parentheses]");
}

TEST(CIndent, ShiftRegion) {
    const std::string text = "a\n\n  b\n   \nc";
    expect_cases({
        // empty lines stay empty; a blank line is re-indented like any other
        {text, "^@^N^N^N^U2ESC xshift-region-right\r", "  a\n\n    b\n     \nc", 3, 0},
        {text, "^N^N^@^N^NESC xshift-region-right\r", "a\n\n\t  b\n\t   \n\tc", 4, 0},
        {"    a\n b\nc", "^@^N^U2ESC xshift-region-left\r", "  a\nb\nc", 1, 0},
        {"\t\tx\n\ty", "^@^NESC xshift-region-left\r", "\tx\ny", 1, 0},
        // point stays on its character
        {"ab\ncd", "^@^N^FESC xshift-region-right\r", "\tab\n\tcd", 1, 2},
    });
    RunResult r = edit("a", "ESC xshift-region-right\r");
    EXPECT_EQ(r.message, "No mark.");
    EXPECT_EQ(r.buffer().text(), "a");
}

} // namespace
