// The replace commands typed into the headless editor: empty matches, anchored patterns, the
// answers of query mode with its undo and recursive edit, and the reports.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

const std::string REGEX_ON = "ESC xset\rmatch-regular-expressions\ron\r";

struct Case {
    std::string keys;
    std::string text;
    std::string message;
};

void expect_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        RunResult r = run_tarn(c->keys);
        EXPECT_EQ(r.buffer().text(), c->text) << c->keys;
        EXPECT_EQ(r.message, c->message) << c->keys;
    }
}

TEST(Replace, WithoutAsking) {
    const Case cases[] = {
        // each empty match takes the replacement and the next search starts one further on
        {REGEX_ON + "ab^AESC rx*\r-\r", "-a-b-", "[Point pushed] (3 substitutions)"},
        // ^ prefixes every line once, empty lines included
        {REGEX_ON + "a\r\rb^P^P^AESC r\\^\r> \r", "> a\n> \n> b", "[Point pushed] (3 substitutions)"},
        // literal mode: . and * are themselves
        {"a.b axb^AESC ra.b\rX\r", "X axb", "[Point pushed] (1 substitution)"},
        // groups in the replacement; \1 without a group is the character 1
        {REGEX_ON + "ab^AESC r\\\\(a\\\\)\\\\(b\\\\)\r\\\\2\\\\1\\\\0\r", "baab",
         "[Point pushed] (1 substitution)"},
        {REGEX_ON + "ab^AESC ra\r\\\\1\r", "1b", "[Point pushed] (1 substitution)"},
        // only from point on; nothing found is reported with the count alone
        {"foo foo^B^B^BESC rfoo\rbar\r", "foo bar", "[Point pushed] (1 substitution)"},
        {"abc^AESC rxyz\rq\r", "abc", "(0 substitutions)"},
        // the region: no mark is pushed
        {"foo foo foo^A^@^F^F^F^F^F^F^FESC xreplace-in-region\rfoo\rbar\r", "bar bar foo",
         "(2 substitutions)"},
        {"foo^AESC xreplace-in-region\r", "foo", "No mark."},
        // the from memory is offered again
        {"aaa^AESC ra\rb\r^AESC r\rc\r", "bbb", "(0 substitutions)"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

TEST(Replace, QueryAnswers) {
    const std::string q = "foo foo foo^AESC qfoo\rbar\r";
    const Case cases[] = {
        {q + ".", "bar foo foo", "[Point pushed] (1 substitution)"},
        {q + " !", "bar bar bar", "[Point pushed] (3 substitutions)"},
        {q + "n y", "foo bar bar", "[Point pushed] (2 substitutions)"},
        {q + "^?Q", "foo foo foo", "(0 substitutions)"},
        // the terminal's Delete key skips as 127 does; another PC key is no answer
        {q + "{#83}yQ", "foo bar foo", "[Point pushed] (1 substitution)"},
        {q + "{Insert}",
         "foo foo foo", "Space or Y, Period, Delete or N, ^R or R, ^W, ^U or U, P or !, Return."},
        {q + " ^G", "bar foo foo", "[Point pushed] (1 substitution)"},
        {q + "P", "bar bar bar", "[Point pushed] (3 substitutions)"},
        // an unknown key rings and shows the help in place of the prompt
        {q + "?",
         "foo foo foo", "Space or Y, Period, Delete or N, ^R or R, ^W, ^U or U, P or !, Return."},
        // ^U with nothing to undo asks again
        {q + "^U", "foo foo foo", "Replace (Type '?' for help)? "},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

TEST(Replace, QueryUndoRestoresTheWholeLine) {
    // two replacements in the first line, a skip in the second, then ^U at its next match:
    // the first line comes back and the questions start again at its first match
    const std::string keys = "ab ab\rab ab^P^AESC qab\rX\r  N^U";
    const Case cases[] = {
        {keys + "Q", "ab ab\nab ab", "(0 substitutions)"},
        {keys + " Q", "X ab\nab ab", "[Point pushed] (1 substitution)"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

TEST(Replace, QueryRecursiveEdit) {
    const std::string q = "foo foo^AESC qfoo\rbar\r";
    const Case cases[] = {
        // ^R: edit, leave with ^X^C, and the match at the mark is offered again
        {q + "^RZ^X^C Q", "barZ foo", "[Point pushed] (1 substitution)"},
        {q + "^R", "foo foo", "Type ^X ^C to continue with query replace."},
        // ^W deletes the match, counts it, and edits at its start
        {q + "^WZ^X^CQ", "Z foo", "[Point pushed] (1 substitution)"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

// A recursive edit that reads another file into the buffer takes every line the replace began
// on: the mark pushed at the end is where the replace began, in the lines that are there now.
TEST(Replace, QueryRecursiveEditThatRereadsTheBuffer) {
    RunOptions o;
    o.args = {"a.txt"};
    o.files = {{"a.txt", "a a(a\nb\n"}, {"c.txt", "a a\na\n"}};
    RunResult r = run_tarn("ESC qa\rb\r^R^X^Vc.txt\r^X^C!", o);
    EXPECT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(r.buffer().text(), "b b\nb\n") << r.message;
}

TEST(Replace, QueryScreenShowsEveryLastSubstitution) {
    // two matches on a line below the window's first: the second substitution is drawn too,
    // whether ! or y answered it
    RunOptions o;
    o.args = {"a.txt"};
    o.files = {{"a.txt", "foo bar foo\nfoo baz\nfoofoo\n"}};
    for (const std::string answers : {"!", "yyyyy"}) {
        RunResult r = run_tarn("ESC qfoo\rqux\r" + answers, o);
        EXPECT_EQ(r.buffer().text(), "qux bar qux\nqux baz\nquxqux\n") << answers;
        EXPECT_EQ(r.row(0) + "\n" + r.row(1) + "\n" + r.row(2), "qux bar qux\nqux baz\nquxqux")
            << answers;
    }
}

} // namespace
