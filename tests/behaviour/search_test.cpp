// The search commands and incremental search, typed into the headless editor.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

const std::string WRAP_ON = "ESC xset\rwrap-search\ron\r";
const std::string ISEARCH = "ESC xi-search-forward\r";

struct Case {
    std::string keys;
    int line;
    int chr;
    std::string message;
};

void expect_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        RunResult r = run_tarn(c->keys);
        EXPECT_EQ(r.buffer().point_line, c->line) << c->keys;
        EXPECT_EQ(r.buffer().point_char, c->chr) << c->keys;
        if (!c->message.empty()) {
            EXPECT_EQ(r.message, c->message) << c->keys;
        }
    }
}

TEST(SearchCommands, FindRepeatFailAndWrap) {
    const Case cases[] = {
        // a match at point is found; the empty answer repeats the default
        {"foo bar foo^A^Sfoo\r", 0, 3, ""},
        {"foo bar foo^A^Sfoo\r^S\r", 0, 11, ""},
        {"xab ab^Rab\r", 0, 4, ""},
        // the backward search finds the nearest match that starts before point
        {"abc^B^Rbc\r", 0, 1, ""},
        {"abc^A^Sxyz\r", 0, 0, "No \"xyz\" found to bottom."},
        {"abc^Rxyz\r", 0, 3, "No \"xyz\" found to top."},
        {"foo\rbar^Sfoo\r", 1, 3, "No \"foo\" found to bottom."},
        {WRAP_ON + "foo\rbar^Sfoo\r", 0, 3, ""},
        {WRAP_ON + "foo\rbar^Sxyz\r", 1, 3, "No \"xyz\" in buffer."},
        // ^ keeps its meaning in literal mode: the next line that begins with x
        {"ax\rxb^P^A^F^S\\^x\r", 1, 1, ""},
        // a buffer of one empty line matches nothing, not even a bad pattern
        {"^S\\\\(\r", 0, 0, "No \"\\(\" found to bottom."},
        {"a^S\\\\(\r", 0, 1, "Unmatched \\(."},
        // the -nd forms leave the default alone
        {"ab b ab^AESC xsearch-forward-nd\rb\r", 0, 2, ""},
        {"ab b ab^AESC xsearch-forward-nd\rb\r^S\r", 0, 2, "[No default]"},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

TEST(SearchCommands, FarMatchPushesPoint) {
    RunOptions o;
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line\n";
    o.files = {{"a.txt", text + "target\n"}};
    o.args = {"a.txt"};
    RunResult r = run_tarn("^Starget\r", o);
    EXPECT_EQ(r.buffer().point_line, 30);
    EXPECT_EQ(r.message, "[Point pushed]");
}

// All keys are typed ahead, so they are waiting while the search runs.
TEST(SearchCommands, LongSearchStaysUnderTheUsersControl) {
    RunOptions o;
    o.typeahead = true;
    const std::string regex_on = "ESC xset\rmatch-regular-expressions\ron\r";
    // a backtracking explosion ends at the abort-char
    const std::string long_line(3000, 'a');
    RunResult r = run_tarn(regex_on + long_line + "^A^Sa*a*a*a*a*a*a*a*a*a*c\r^Gxyz", o);
    EXPECT_EQ(r.buffer().text(), "xyz" + long_line);
    // a search that runs long but ends by itself keeps the keys typed meanwhile
    const std::string line(400, 'a');
    r = run_tarn(regex_on + line + "^A^Sa*a*c\rX", o);
    EXPECT_EQ(r.buffer().text(), "X" + line);
    EXPECT_EQ(r.message, "No \"a*a*c\" found to bottom.");
}

TEST(IncrementalSearch, TypingBackingUpAndAborting) {
    const Case cases[] = {
        {"foo bar foo^A" + ISEARCH + "foo\r", 0, 3, ""},
        // the string becomes the default of search-forward
        {"foo bar foo^A" + ISEARCH + "foo\r^S\r", 0, 11, ""},
        // ^S first repeats the default string, then finds the next match
        {"foo bar foo^A^Sfoo\r^A" + ISEARCH + "^S", 0, 3, "I-search: foo"},
        {"foo bar foo^A^Sfoo\r^A" + ISEARCH + "^S^S\r", 0, 11, ""},
        // Delete goes back to where the shorter string was found
        {"a ab^A" + ISEARCH + "ab", 0, 4, ""},
        {"a ab^A" + ISEARCH + "ab^?", 0, 1, "I-search: a"},
        // ^G in a failing search backs up to what was found; again gives up the search
        {"abc abd^A" + ISEARCH + "abx", 0, 2, "Failing I-search: abx"},
        {"abc abd^A" + ISEARCH + "abx^G", 0, 2, "I-search: ab"},
        {"abc abd^A" + ISEARCH + "abx^G^G", 0, 0, ""},
        // ^R goes to the start of the same match, then to the one before
        {"foo xx foo^A^F" + ISEARCH + "foo^R", 0, 7, "reverse-I-search: foo"},
        {"foo xx foo^A^F" + ISEARCH + "foo^R^R\r", 0, 0, ""},
        // a key that is not printable ends the search and runs as a command
        {"bar foo^A" + ISEARCH + "bar^E", 0, 7, ""},
        // Delete with an empty string ends the search and empties the default
        {"foo^A^Sfoo\r^A" + ISEARCH + "^?^S\r", 0, 0, "[No default]"},
        {WRAP_ON + "foo\rx" + ISEARCH + "foo", 0, 3, ""},
        // case-ignore-search applies while typing extends a match
        {"ESC xset\rcase-ignore-search\ron\rxAB^A" + ISEARCH + "ab", 0, 3, ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

TEST(IncrementalSearch, PatternErrorAbortsAndKeepsTheDefault) {
    // a backslash takes the next key too; the string \( extends the match at point without a
    // search, and the repeat then fails to compile
    const std::string keys = "(a^A^Sa\r^A" + ISEARCH + "\\\\(^S";
    const Case cases[] = {
        {keys, 0, 1, "Unmatched \\(."},
        {keys + "^A^S\r", 0, 2, ""},
    };
    expect_cases(std::begin(cases), std::end(cases));
}

} // namespace
