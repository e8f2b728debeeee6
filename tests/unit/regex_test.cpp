// The pattern compiler's byte code, its error messages, and the matcher's rules, driven
// straight through compile_pattern and match_alternative on plain strings.
#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "display/message.h"
#include "expect_unwind.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Word characters follow the current buffer's major mode, so every test has a buffer.
void ensure_buffer() {
    // Each suite's set-up calls this, so the test on current_buffer keeps the process-wide line
    // store from being initialised a second time.
    if (current_buffer != nullptr) return;
    line_store_init();
    set_current_buffer(buffer_new());
}

// RegexMatch is an alias of this fixture, yet googletest treats it as a suite of its own and runs
// SetUpTestSuite for it again; ensure_buffer therefore has to bear repeated calls.
struct RegexCompile : ::testing::Test {
    static void SetUpTestSuite() { ensure_buffer(); }
};
using RegexMatch = RegexCompile;

// Sets the global for one scope and puts the old value back in the destructor, also when an ASSERT
// returns early or an unwind passes through. It must be a named variable: a temporary would
// restore the setting at the end of its own statement.
struct CaseIgnore {
    explicit CaseIgnore(bool on) : saved(case_ignore_search) { case_ignore_search = on; }
    ~CaseIgnore() { case_ignore_search = saved; }
    std::int32_t saved;
};

// Copies out the bytes of one top-level alternative. The programs lie one after another, so the
// start of the next one is the end of this one; the last has a null entry after it and must be
// scanned for its end.
std::vector<int> program(const CompiledPattern& p, int alternative) {
    const std::uint8_t* pc = p.alternatives[alternative];
    const std::uint8_t* end = p.alternatives[alternative + 1];
    if (end == nullptr) { // the last program ends at its top-level DONE
        // A DONE also ends each branch inside braces, so only one that follows CLOSE 0 counts. In
        // the program of x\{ab\|c\} the first 28 comes after 'a', 'b' and is passed over; the last
        // comes after 12, 0 and stops the scan. The look back is made only at a DONE, and a
        // program opens with two other bytes, so it stays inside the array.
        end = pc;
        while (end[0] != OP_DONE || end[-2] != OP_CLOSE || end[-1] != 0) ++end;
        // Steps past the DONE, so that the half-open range includes it.
        ++end;
    }
    return std::vector<int>(pc, end);
}

// The message a compile error aborts with, or "" when the pattern compiles.
std::string compile_error(const std::string& text, int mode = MODE_REGEX) {
    CompiledPattern p;
    // Cleared first, so that a message left by an earlier case cannot pass for this one's.
    message_text[0] = 0;
    try {
        compile_pattern(text.c_str(), mode, p);
    } catch (const Unwind& u) {
        // The exception carries the abort; show_unwind is what turns it into the text read from
        // message_text.
        show_unwind(u);
        return message_text;
    }
    return "";
}

// The first match in text as "start-end", or "none"; tries every column like a forward search.
std::string first_match(const char* pattern, const char* text, int mode = MODE_REGEX) {
    CompiledPattern p;
    compile_pattern(pattern, mode, p);
    int length = static_cast<int>(std::strlen(text));
    // The column just past the last character is tried too, since an empty match may lie there.
    for (int c = 0; c <= length; ++c) {
        // Groups set by a failed attempt at one column must not be visible to back references at
        // the next.
        clear_group_registers();
        // Alternatives are tried in pattern order and the first that matches decides the end, even
        // if a later one would match more. The list ends at a null entry.
        for (int a = 0; p.alternatives[a] != nullptr; ++a)
            if (match_alternative(p.alternatives[a], text, text + c, nullptr))
                return std::to_string(c) + "-" + std::to_string(match_end_column);
    }
    return "none";
}

TEST_F(RegexCompile, WorkedExamplesByteForByte) {
    // With folding on, the plain runs would carry opcode 20 instead of 18 and the bytes below
    // would differ.
    CaseIgnore off(false);
    CompiledPattern p;
    compile_pattern("a*b\\|c", MODE_REGEX, p);
    // An ASSERT, because program(p, 1) below would otherwise read through a null pointer.
    ASSERT_NE(p.alternatives[1], nullptr);
    EXPECT_EQ(p.alternatives[2], nullptr);
    // Every alternative is wrapped in OPEN 0 (10, 0), CLOSE 0 (12, 0) and DONE (28). A plain run
    // is 18, its length and its characters; a starred character is 19 and the character alone,
    // with no length.
    EXPECT_EQ(program(p, 0), (std::vector<int>{10, 0, 19, 'a', 18, 1, 'b', 12, 0, 28}));
    EXPECT_EQ(program(p, 1), (std::vector<int>{10, 0, 18, 1, 'c', 12, 0, 28}));

    // Alternatives inside braces stay within one program, so the second top-level entry is null
    // again. The pair 7, 0 spans itself and the branch after it, 2 + 5 bytes; 6, 0 likewise spans
    // 2 + 4.
    compile_pattern("x\\{ab\\|c\\}", MODE_REGEX, p);
    EXPECT_EQ(p.alternatives[1], nullptr);
    EXPECT_EQ(program(p, 0), (std::vector<int>{10, 0, 18, 1, 'x', 14, 2, 7, 0, 18, 2, 'a', 'b', 28,
                                               6, 0, 18, 1, 'c', 28, 12, 0, 28}));
}

TEST_F(RegexCompile, StarSplitsRunsAndFoldingChoosesTheRun) {
    CompiledPattern p;
    {
        CaseIgnore off(false);
        // The star belongs to the b only, so the run "ab" has to be cut before its last character.
        compile_pattern("ab*", MODE_REGEX, p);
        EXPECT_EQ(program(p, 0), (std::vector<int>{10, 0, 18, 1, 'a', 19, 'b', 12, 0, 28}));
    }
    CaseIgnore on(true);
    compile_pattern("ab", MODE_REGEX, p);
    EXPECT_EQ(program(p, 0), (std::vector<int>{10, 0, 20, 2, 'a', 'b', 12, 0, 28}));
    // The hint is held in upper case when folding, while the run in the program keeps the letters
    // as typed.
    EXPECT_EQ(p.first_char, 'A');
}

TEST_F(RegexCompile, LongRunsAreSplitAt127) {
    CompiledPattern p;
    std::string text(200, 'q');
    compile_pattern(text.c_str(), MODE_REGEX, p);
    // Bytes 0 and 1 are OPEN 0, byte 2 is the run's opcode and byte 3 its length. The second run
    // begins at 4 + 127 = 131, so its length, 73, is at 132.
    EXPECT_EQ(p.alternatives[0][3], 127);
    EXPECT_EQ(p.alternatives[0][2 + 2 + 127 + 1], 200 - 127);
    // The two runs must match as one stretch, and a text one character short must fail in the
    // second run.
    EXPECT_EQ(first_match(text.c_str(), ("x" + text).c_str()), "1-201");
    EXPECT_EQ(first_match(text.c_str(), std::string(199, 'q').c_str()), "none");
}

TEST_F(RegexCompile, Hints) {
    CompiledPattern p;
    // The hints describe how a match must begin. The word start and the group take no characters,
    // so the first one needed is the literal ^.
    compile_pattern("\\<\\(^a\\)", MODE_REGEX, p);
    EXPECT_EQ(p.anchored, 0); // ^ after \( is a literal character
    EXPECT_EQ(p.first_char, '^');
    compile_pattern("^ab", MODE_LITERAL, p);
    EXPECT_EQ(p.anchored, 1);
    compile_pattern("a\\|b", MODE_REGEX, p);
    // -1 means that no single character can be relied on: here two alternatives begin differently,
    // and below a starred character may be absent.
    EXPECT_EQ(p.first_char, -1);
    EXPECT_EQ(p.anchored, 0);
    compile_pattern("a*b", MODE_REGEX, p);
    EXPECT_EQ(p.first_char, -1);
}

TEST_F(RegexCompile, Errors) {
    const std::string too_complex = "Search string too long/complex.";
    const std::string unmatched = "Unmatched \\(.";
    const std::string differ = "[each alternate must have the same number of \\( \\)]";
    // The loop adds fifteen alternatives to the first, which makes exactly the sixteen allowed;
    // one more gives the failing case.
    std::string sixteen = "a", seventeen;
    for (int i = 1; i < 16; ++i) sixteen += "\\|a";
    seventeen = sixteen + "\\|a";
    // An empty message means that the pattern must compile. Such rows sit next to failing ones to
    // fix a limit from both sides: a set still fits after 470 dots but not after 480, and sixteen
    // alternatives pass where seventeen do not.
    struct Case {
        std::string pattern;
        std::string message;
    } cases[] = {
        {std::string(600, '.'), too_complex},
        {std::string(480, '.') + "[ab]", too_complex},
        // the last alternative's closing bytes would pass the end of the code area
        {std::string(504, '.') + "\\|", too_complex},
        {std::string(470, '.') + "[ab]", ""},
        {"\\(\\(\\(\\(\\(\\(\\(\\(\\(\\(", "Too many ('s; max is 10."},
        {"\\(\\(\\(\\(\\(\\(\\(\\(\\(a\\)\\)\\)\\)\\)\\)\\)\\)\\)", ""},
        {"\\)\\)", "Too many )'s."},
        {"\\(a\\{b\\)\\}", "Too many )'s."},
        {"\\(a", unmatched},
        {"a\\)", unmatched},
        {"\\(a\\|b\\)", unmatched},
        {"\\{\\(a\\|b\\}", unmatched},
        {"\\{\\(a", unmatched},
        {sixteen, ""},
        {seventeen, "Too many alternates; max 16."},
        {"\\(a\\)\\|\\(b\\)", ""},
        {"\\(a\\)\\|b", differ},
        {"\\{\\(a\\)\\|b\\}", differ},
        {"a\\}", "Unexpected \\}."},
        {"\\{a\\|b", "Missing \\}."},
        {"[ab", "Missing ]."},
        {"[a\\", "Missing ]."},
        {"a\\", "[Premature end of pattern]"},
    };
    for (const Case& c : cases) EXPECT_EQ(compile_error(c.pattern), c.message) << c.pattern;
}

// Expected values are half-open column ranges. For \(ab\)\1* on "abababx" the group takes 0-2 and
// the starred back reference two more copies, which gives 0-6. For \{a\|ab\}c on "abc" the braces
// settle for "a", c then meets "b", and "ab" is not tried, so nothing matches.
TEST_F(RegexMatch, Table) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* expected;
        // Rows that leave out the mode get the regex one.
        int mode = MODE_REGEX;
    } cases[] = {
        // a * with nothing to repeat is a literal asterisk
        {"a**", "aa*", "0-3"},
        {"a**", "aa", "none"},
        {"*a", "x*a", "1-3"},
        {"^*", "*x", "0-1"},
        {"\\(*\\)", "*", "0-1"},
        {"x\\|*", "*", "0-1"},
        {"\\<*", "a *", "none"},
        {"\\{a\\}*", "a*", "0-2"},
        // $ and ^ away from the ends are ordinary
        {"a$b", "a$b", "0-3"},
        {"a$", "ab a", "3-4"},
        {"a$\\|b", "xa", "1-2"},
        {"a^b", "a^b", "0-3"},
        // brackets
        {"[]a]", "x]", "1-2"},
        {"[]a]", "xa", "1-2"},
        {"[a-]", "x-", "1-2"},
        {"[z-a]", "z", "none"},
        {"[z-a]", "a", "0-1"},
        {"[^a]", "a", "none"},
        {"[\\]]", "]", "0-1"},
        // literal mode keeps only ^, $ and backslash
        {"a.b*[c]", "a.b*[c]", "0-7", MODE_LITERAL},
        {"a.b*[c]", "axbbc", "none", MODE_LITERAL},
        {"^a", "ba", "none", MODE_LITERAL},
        {"b$", "ab", "1-2", MODE_LITERAL},
        {"\\(x\\)", "x", "0-1", MODE_LITERAL},
        {"\\<b", "ab b", "3-4", MODE_LITERAL},
        {"\\{a.\\|q\\}", "ax", "0-2", MODE_LITERAL},
        // the first alternative of braces that matches is final
        {"\\{a\\|ab\\}c", "abc", "none"},
        {"\\{ab\\|a\\}c", "abc", "0-3"},
        // stars take the longest stretch and back off
        {"x*", "ab", "0-0"},
        {".*c", "abcabc", "0-6"},
        {"ab*c", "ac", "0-2"},
        {"a[bc]*d", "abcbd", "0-5"},
        {"\\(ab\\)\\1*", "abababx", "0-6"},
        {"\\(a*\\)b\\1", "aabaa", "0-5"},
        {"\\<foo\\>", "a foo b", "2-5"},
        {"\\<foo\\>", "afoo", "none"},
        {"o\\>", "foo", "2-3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_match(c.pattern, c.text, c.mode), c.expected) << c.pattern << " in " << c.text;
}

TEST_F(RegexMatch, CaseIgnoreFoldsRunsButNotSetsOrBackReferences) {
    CaseIgnore on(true);
    EXPECT_EQ(first_match("abc", "xABC"), "1-4");
    EXPECT_EQ(first_match("[a-c]", "B"), "none");
    // The back reference compares exactly: the group holds "a", which "A" does not repeat.
    EXPECT_EQ(first_match("\\(a\\)\\1", "aA"), "none");
    // At column 0 the folded group takes "A" and the next character is "a"; at column 1 a space
    // follows. Only column 3 has the same letter twice.
    EXPECT_EQ(first_match("\\(a\\)\\1", "Aa aa"), "3-5");
}

TEST_F(RegexMatch, UnsetBackReferenceIsReportedAndFails) {
    message_text[0] = 0;
    // The matcher only reports the unset group and fails; it does not unwind, so first_match
    // returns normally.
    EXPECT_EQ(first_match("a\\2", "aa"), "none");
    EXPECT_STREQ(message_text, "\\2 was not specified.");
    // a group opened but not yet closed holds no text
    EXPECT_EQ(first_match("\\(a\\1\\)", "a"), "0-1");
}

TEST_F(RegexMatch, StringMatchesTriesOnlyTheOffset) {
    EXPECT_EQ(string_matches("b\\(c\\)", "abc", 1), 1);
    char group[8];
    group_text(1, group, sizeof group);
    EXPECT_STREQ(group, "c");
    // The "c" is at column 2, but only offset 1 is tried.
    EXPECT_EQ(string_matches("c", "abc", 1), 0);
    message_text[0] = 0;
    // Unlike the matcher, group_text aborts when asked for a group that is not set.
    EXPECT_UNWIND(group_text(2, group, sizeof group));
    EXPECT_STREQ(message_text, "\\2 not defined");
}

TEST_F(RegexMatch, RunawayPatternStopsWhenThePollSaysSo) {
    // Static, so that the lambda below needs no capture and can serve as a plain callback. The
    // reset matters when the test is repeated in one process.
    static int polls;
    polls = 0;
    match_abort_poll = [] { return ++polls >= 3; };
    // There is no c in the text, so the stars would go through a hopeless number of ways to divide
    // 3000 characters before giving up.
    std::string text(3000, 'a');
    message_text[0] = 0;
    EXPECT_UNWIND(first_match("a*a*a*a*a*a*a*a*a*a*c", text.c_str()));
    // The hook is global; left in place it would abort later long matches in this process.
    match_abort_poll = nullptr;
    EXPECT_STREQ(message_text, "[Aborted]");
    // The first true answer ends the match, so there is no fourth poll.
    EXPECT_EQ(polls, 3);
}

// A buffer of its own for each test, in the one line store of the process.
struct InBuffer : ::testing::Test {
    static void SetUpTestSuite() { ensure_buffer(); }
    void SetUp() override { set_current_buffer(buffer_new()); }
    // The search table sets this global from its rows, and other tests must not inherit it.
    void TearDown() override { wrap_search = 0; }

    // Expects a fresh buffer: the first text goes into the line that is already there, and each
    // later one into a new line after it.
    void fill(std::initializer_list<const char*> lines) {
        Line* line = current_buffer->first;
        bool first = true;
        for (const char* text : lines) {
            if (!first) line = line_insert_after(current_buffer, line);
            first = false;
            line->addr = line_store(text);
        }
        // The addresses were stored directly in the lines, so the line buffer has to read the
        // current line again before anything uses it.
        linebuf_reload();
    }
    Line* line_at(int n) { return lines_forward(current_buffer->first, n); }
    // Searches from (line, chr) and gives "line,column" or "none".
    std::string search(int line, int chr, const char* pattern, int direction, bool wrap = false) {
        move_to(line_at(line), chr);
        wrap_allowed = wrap;
        Position* p = search_pattern(pattern, direction, MODE_REGEX);
        wrap_allowed = false;
        if (p == nullptr) return "none";
        return std::to_string(line_count(current_buffer->first, p->line)) + "," + std::to_string(p->chr);
    }
};

TEST_F(InBuffer, SearchBufferStartsWrapsAndStops) {
    fill({"one x", "two", "x three", "four"});
    struct Case {
        int line, chr;
        const char* pattern;
        int direction;
        bool wrap;
        const char* expected;
    } cases[] = {
        {0, 0, "one", 1, false, "0,3"},   // a match at point
        {0, 5, "x", 1, false, "2,1"},     // at the end of a line: from the next one
        {0, 1, "^x", 1, false, "2,1"},    // anchored: only where a line begins
        {2, 1, "one", 1, false, "none"},
        {2, 1, "one", 1, true, "0,3"},
        {1, 1, "tw", 1, true, "none"},    // back at the start line: its start is not searched
        {0, 0, "four", -1, false, "none"},
        {0, 0, "four", -1, true, "3,0"},
        {2, 0, "o", -1, false, "1,2"},    // column 0: from the end of the line before
        {2, 1, "x t", -1, false, "2,0"},  // a match may extend beyond point
        {3, 4, "x\\|f", -1, false, "3,0"},
    };
    for (const Case& c : cases) {
        // The setting and the per-search permission are switched together, so the table covers
        // wrapping only with both on or both off.
        wrap_search = c.wrap;
        EXPECT_EQ(search(c.line, c.chr, c.pattern, c.direction, c.wrap), c.expected)
            << c.pattern << " from " << c.line << "," << c.chr;
    }
}

TEST_F(InBuffer, OneEmptyLineMatchesNothingWithoutCompiling) {
    // The pattern is malformed on purpose: getting "none" instead of an unwind shows that it was
    // not compiled. With one character in the buffer the same call must unwind.
    EXPECT_EQ(search(0, 0, "\\(", 1), "none");
    fill({"a"});
    EXPECT_UNWIND(search(0, 0, "\\(", 1));
}

TEST_F(InBuffer, BarrierRefusesLineAndWordStarts) {
    fill({"ab cd"});
    CompiledPattern p;
    compile_pattern("\\<", MODE_REGEX, p);
    // The last argument is the barrier, with -1 for none. Words start at columns 0 and 3 here, so
    // a barrier at 3 refuses the only start left to a forward search from 3.
    EXPECT_EQ(search_line(current_buffer->first, 3, 1, p, 1, -1), 1);
    EXPECT_EQ(match_start_column, 3);
    EXPECT_EQ(search_line(current_buffer->first, 3, 1, p, 1, 3), 0);
    compile_pattern("^", MODE_REGEX, p);
    EXPECT_EQ(search_line(current_buffer->first, 0, 1, p, 1, 0), 0);
    // Backward from column 4 the search reaches the line start at column 0, which no barrier
    // refuses this time.
    EXPECT_EQ(search_line(current_buffer->first, 4, -1, p, 1, -1), 1);
}

TEST_F(InBuffer, SubstituteExpandsTheReplacement) {
    fill({"abc"});
    CompiledPattern p;
    compile_pattern("b", MODE_REGEX, p);
    ASSERT_EQ(search_line(current_buffer->first, 0, 1, p, 0, -1), 1);
    copystr_checked(replacement_string, "[\\0\\\\\\&\\q\\1]\\", sizeof replacement_string);
    const char* out = linebuf; // where the new text is built, until the line is read again
    substitute_match(p, false);
    EXPECT_STREQ(out, "a[b\\&q1]\\c");
    // The match at column 1 became eight characters, so it ends at 1 + 8 = 9, and the line grew by
    // 8 - 1 = 7.
    EXPECT_EQ(match_end_column, 9);
    EXPECT_EQ(replacement_delta, 7);
    // The new text exists only in the line buffer; reading the line again brings back "abc" for
    // the next substitution.
    linebuf_reload();
    ASSERT_EQ(search_line(current_buffer->first, 0, 1, p, 0, -1), 1);
    // With true the match is deleted and replacement_string, still set from above, is ignored.
    substitute_match(p, true);
    EXPECT_STREQ(out, "ac");
    linebuf_reload();
    // an empty match not at the end moves the next search one character on
    compile_pattern("x*", MODE_REGEX, p);
    ASSERT_EQ(search_line(current_buffer->first, 0, 1, p, 0, -1), 1);
    copystr_checked(replacement_string, "-", sizeof replacement_string);
    substitute_match(p, false);
    EXPECT_STREQ(out, "-abc");
    // The dash ends at column 1, and the extra step passes the "a". Without it a repeated replace
    // would find the same empty match again and never advance.
    EXPECT_EQ(match_end_column, 2);
}

TEST_F(InBuffer, SubstituteRefusesALineTooLong) {
    long_lines = 0;
    // Replacing one character by four gives LINE_MAX - 3 - 1 + 4 = LINE_MAX, the longest line
    // accepted; five characters go one over.
    std::string text(LINE_MAX - 3, 'a');
    fill({text.c_str()});
    CompiledPattern p;
    compile_pattern("a", MODE_LITERAL, p);
    ASSERT_EQ(search_line(current_buffer->first, 0, 1, p, 0, -1), 1);
    copystr_checked(replacement_string, "bbbb", sizeof replacement_string);
    const char* out = linebuf; // where the new text is built
    substitute_match(p, false);
    EXPECT_EQ(std::strlen(out), static_cast<std::size_t>(LINE_MAX));
    linebuf_reload();
    copystr_checked(replacement_string, "bbbbb", sizeof replacement_string);
    ASSERT_EQ(search_line(current_buffer->first, 0, 1, p, 0, -1), 1);
    message_text[0] = 0;
    // Caught by hand rather than with EXPECT_UNWIND because the level matters as well: it must be
    // reload, as the line buffer may hold half-built text.
    try {
        substitute_match(p, false);
        ADD_FAILURE() << "no abort";
    } catch (const Unwind& u) {
        show_unwind(u);
        EXPECT_EQ(u.level, UnwindLevel::reload);
    }
    EXPECT_STREQ(message_text, "[line too long]");
    long_lines = 1;
}

} // namespace
