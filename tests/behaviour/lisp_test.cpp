// Lisp indentation as a user meets it: grind-s-expr over a whole list, the special forms and
// add-lisp-special, and the Tab, newline-and-indent and ")" keys of the Lisp mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

const std::string LISP_MODE = "ESC xlisp-mode\r";
const std::string GRIND = "ESC xgrind-s-expr\r";

TEST(Lisp, GrindIndentsByTheEnclosingList) {
    const std::string grind = LISP_MODE + GRIND;
    expect_cases({
        // the body of a special form: two columns right of its "(", whatever the case
        {"(defun foo (x)\nbar)", grind, "(defun foo (x)\n  bar)", 0, 0},
        {"(DEFMACRO m\nbar)", grind, "(DEFMACRO m\n  bar)", 0, 0},
        // with the first argument on the form's line
        {"(foo a\nb)", grind, "(foo a\n     b)", 0, 0},
        {"(foo-bar  a\nb)", grind, "(foo-bar  a\n\t  b)", 0, 0},
        // with only the form name, or the name and a comment: with the name
        {"(foo\nb)", grind, "(foo\n b)", 0, 0},
        {"(foo ; note\nb)", grind, "(foo ; note\n b)", 0, 0},
        // with a list first: with that list
        {"((a b)\nc)", grind, "((a b)\n c)", 0, 0},
        // nested lists, blank lines left alone, the old indentation replaced
        {"(defun f (x)\n(let ((y 1))\n   \n\t\ty))", grind,
         "(defun f (x)\n  (let ((y 1))\n   \n    y))", 0, 0},
        // only the list under point is ground
        {"x (foo\nb)\n(foo\nc)", LISP_MODE + "^F^F" + GRIND, "x (foo\n   b)\n(foo\nc)", 0, 2},
    });
    // not on a "(": the bell and no change
    RunResult r = edit("x (foo\nb)", LISP_MODE + GRIND);
    EXPECT_EQ(r.buffer().text(), "x (foo\nb)");
    EXPECT_FALSE(r.buffer().modified);
    EXPECT_EQ(r.counts["beeps"].total, 1);
}

TEST(Lisp, AddLispSpecial) {
    const std::string add = "ESC xadd-lisp-special\r";
    expect_cases({
        {"(when x\ny)", LISP_MODE + GRIND, "(when x\n      y)", 0, 0},
        {"(when x\ny)", LISP_MODE + add + "when\r" + GRIND, "(when x\n  y)", 0, 0},
        // the word matches the start of a name
        {"(whenever x\ny)", LISP_MODE + add + "when\r" + GRIND, "(whenever x\n  y)", 0, 0},
        {"(when x\ny)", LISP_MODE + add + "let\r" + GRIND, "(when x\n      y)", 0, 0},
    });
    RunResult asked = edit("", add);
    EXPECT_EQ(asked.row(23), ": add-lisp-special");
}

TEST(Lisp, Keys) {
    expect_cases({
        // Tab re-indents and leaves point after the indentation, or on its character
        {"(foo a\nb", LISP_MODE + "^N\t", "(foo a\n     b", 1, 5},
        {"(foo a\n  bc", LISP_MODE + "^N^E^B\t", "(foo a\n     bc", 1, 6},
        // at the end of a non-empty line it types a tab
        {"(foo a", LISP_MODE + "^E\t", "(foo a\t", 0, 7},
        // outside any list nothing changes
        {"  x", LISP_MODE + "\t", "  x", 0, 2},
        // newline-and-indent indents the new line as Lisp
        {"(defun f ()", LISP_MODE + "^E^J", "(defun f ()\n  ", 1, 2},
        // a ")" typed on a blank line goes where the list's next line would
        {"(foo a\n   ", LISP_MODE + "ESC >)", "(foo a\n     )", 1, 6},
        {"(foo a\n  x ", LISP_MODE + "ESC >)", "(foo a\n  x )", 1, 5},
    });
}

} // namespace
