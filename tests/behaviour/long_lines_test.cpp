// The commands on lines longer than 32767 bytes (longer than a line-store block, and one longer
// than the whole block cache), each result compared byte for byte; and with long-lines off the
// limit of 32767 and its messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

// Words in a pattern that never repeats within a line, ending in "needle": a byte lost, doubled
// or moved shows, and the last word is found only at the end.
std::string words(std::size_t at_least) {
    static const char* const some[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    std::string s;
    for (std::size_t i = 0; s.size() < at_least; ++i) s += std::string(some[i % 5]) + std::to_string(i) + " ";
    return s + "needle";
}

const std::string block_and_more = words(40000);
const std::string past_the_cache = words(3 << 20);

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

// Table cases whose texts are too long to print: a mismatch says where the first difference is.
void expect_long_cases(const std::vector<TextCase>& cases, const RunOptions& o = {}) {
    for (const TextCase& c : cases) {
        RunResult r = edit(c.text, c.keys, o);
        const std::string got = r.buffer().text();
        std::size_t differ = 0;
        while (differ < got.size() && differ < c.want.size() && got[differ] == c.want[differ]) ++differ;
        EXPECT_TRUE(got == c.want) << c.keys << ": " << got.size() << " bytes for " << c.want.size()
                                   << ", first difference at " << differ << "; " << r.message;
        if (c.line < 0) continue;
        EXPECT_EQ(r.buffer().point_line, c.line) << c.keys;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.keys;
    }
}

TEST(LongLines, EditingCommandsWorkAnywhereInTheLine) {
    const std::string& L = block_and_more;
    const int end = static_cast<int>(L.size());
    expect_long_cases({
        // typing and deleting at both ends and in the middle
        {L, "^EZ^AA", "A" + L + "Z", 0, 1},
        {L, "ESC 35000^FZ^H^H", L.substr(0, 34999) + L.substr(35000), 0, 34999},
        // the kill ring and yank, of the whole line and of the line break
        {L + "\nx", "^K^K^Y^Y", L + "\n" + L + "\nx", 2, 0},
        {L + "\nx", "^E^@^AESC w^NESC >^Y", L + "\nx" + L, 1, end + 1},
        // undo and redo
        {L, "^EZ^AAESC xundo\rESC xundo\r", L},
        {L, "^EZ^AAESC xundo\rESC xundo\rESC xredo\r", L + "Z"},
        // the case commands and transposing, at the far end
        {L, "^@^EESC xcase-region-upper\r", upper(L)},
        {L, "^EESC bESC xcase-word-upper\r", L.substr(0, end - 6) + "NEEDLE"},
        {L, "^E^T", L.substr(0, end - 2) + "el", 0, end},
        // goto-line lands on the line after a long one
        {"x\n" + L + "\ny", "ESC xgoto-line\r3\r", "x\n" + L + "\ny", 2, 0},
    });
}

std::string times(int n, const std::string& keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}

// A long line's edits are recorded as the spans that changed, a run of typing at a time: undo
// and redo take them back and put them back in the same steps as on any line.
TEST(LongLines, UndoTakesBackEditsInTheSameSteps) {
    const std::string& L = block_and_more;
    const std::string undo = "ESC xundo\r", redo = "ESC xredo\r";
    const std::string at_middle = "ESC 20000^F" + std::string(30, 'y') + "^H^H^H^H^H";
    const std::string head = L.substr(0, 20000), rest = L.substr(20000);
    expect_long_cases({
        {L, "^E" + std::string(45, 'x') + undo, L + std::string(40, 'x')},
        {L, "^E" + std::string(45, 'x') + times(3, undo), L},
        {L, at_middle + undo, head + std::string(30, 'y') + rest},
        {L, at_middle + times(2, undo), head + std::string(20, 'y') + rest},
        {L, at_middle + times(3, undo) + times(2, redo), head + std::string(30, 'y') + rest},
        {L, at_middle + times(4, undo) + times(3, redo), head + std::string(25, 'y') + rest},
        // a kill in the line, and edits on both sides of leaving it
        {L, "ESC 100^F^K" + undo, L},
        {L + "\nx", "^EZ^NQ^PA" + times(3, undo), L + "\nx"},
        {L + "\nx", "^EZ^NQ^PA" + times(3, undo) + times(2, redo), L + "Z\nxQ"},
        // a line split and joined again
        {L, "ESC 30000^F\r^H" + undo, L.substr(0, 30000) + "\n" + L.substr(30000)},
    });
}

TEST(LongLines, SearchAndReplaceFindMatchesAnywhere) {
    for (const std::string* L : {&block_and_more, &past_the_cache}) {
        const int end = static_cast<int>(L->size());
        expect_long_cases({
            {*L, "ESC xsearch-forward\rneedle\r", *L, 0, end},
            {"x\n" + *L, "ESC xsearch-forward\rneedle\r", "x\n" + *L, 1, end},
            {*L + "\nx", "ESC >ESC xsearch-reverse\ralpha0 \r", *L + "\nx", 0, 0},
            {*L, "ESC xi-search-forward\rneedle\r", *L, 0, end},
            {*L, "ESC xreplace-string\rneedle\rpin\r", L->substr(0, end - 6) + "pin"},
        });
    }
    const std::string& L = block_and_more;
    const std::string head = L.substr(0, 20000);
    expect_long_cases({
        {L, "ESC xreplace-string\rbeta\rB\r", replaced(L, "beta", "B")},
        {L, "ESC xreplace-string\ra\rAAA\r", replaced(L, "a", "AAA")},
        {L, "ESC xquery-replace-string\ralpha\rA\r!", replaced(L, "alpha", "A")},
        {L, "ESC xquery-replace-string\ralpha\rA\r  !", replaced(L, "alpha", "A")},
        // a region that ends inside the line, mark at its start
        {L + "\nbeta", "^@ESC 20000^FESC xreplace-in-region\rbeta\rB\r", replaced(head, "beta", "B") + L.substr(20000) + "\nbeta"},
    });
}

// A file inserted into the middle of a long line, and a long file inserted into a short line.
TEST(LongLines, InsertingAFileKeepsBothWhole) {
    const std::string& L = block_and_more;
    RunOptions o;
    o.files = {{"b.txt", "one\ntwo\n"}, {"long.txt", past_the_cache + "\n"}};
    expect_long_cases({
        {L, "ESC 35000^FESC xinsert-file\rb.txt\r", L.substr(0, 35000) + "one\ntwo\n" + L.substr(35000)},
        {"ab", "^FESC xinsert-file\rlong.txt\r", "a" + past_the_cache + "\nb"},
    }, o);
}

// A literal pattern's matches in a line are replaced in one pass; a regular expression's one by
// one. For a pattern that reads the same either way they agree, text, point and count.
TEST(LongLines, LiteralAndRegularReplacesAgree) {
    const std::string regex = "ESC xset\rmatch-regular-expressions\ron\r";
    const std::string text = "one two one two one\nx oneone one\none";
    for (const std::string keys : {"ESC xreplace-string\rone\r1\r", "ESC xreplace-string\rone\rone one\r",
                                   "ESC xreplace-string\ro\r\r", "^N^FESC xquery-replace-string\rone\rONE\r !",
                                   "^F^@^N^EESC xreplace-in-region\rone\r1\r", "^@^N^FESC xreplace-in-region\rone\r1\r"}) {
        const RunResult literal = edit(text, keys), regular = edit(text, regex + keys);
        EXPECT_EQ(literal.buffer().text(), regular.buffer().text()) << keys;
        EXPECT_EQ(literal.buffer().point_line, regular.buffer().point_line) << keys;
        EXPECT_EQ(literal.buffer().point_char, regular.buffer().point_char) << keys;
        EXPECT_EQ(literal.message, regular.message) << keys;
    }
}

TEST(LongLines, FillBreaksALongLineIntoWords) {
    RunResult r = edit(block_and_more, "ESC xfill-paragraph\r");
    const std::vector<std::string>& lines = r.buffer().lines;
    ASSERT_GT(lines.size(), 400u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 78u);
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_TRUE(joined == block_and_more);
}

TEST(LongLines, BufferPositionCountsPastTheOldLimit) {
    const std::string L = std::string(40000, 'x');
    EXPECT_EQ(edit(L + "\n", "^EESC xbuffer-position\r").message,
              "[\"a.txt\" line 1/2, char 40000/40001 (99%), cursor = 40000/40000]");
}

// A long line scrolls sideways to any place in it, with the continuation marks at the cut ends.
TEST(LongLines, SidewaysScrollingReachesAnyPlace) {
    const std::string& L = block_and_more;
    RunResult end = edit(L + "\nsecond", "^E");
    EXPECT_EQ(end.row(0).front(), '!');
    EXPECT_EQ(end.row(0).substr(end.row(0).size() - 6), "needle");
    EXPECT_EQ(end.cursor_row, 0);
    EXPECT_EQ(end.row(0).substr(0, static_cast<std::size_t>(end.cursor_col)), "!" + L.substr(L.size() - end.cursor_col + 1));
    RunResult middle = edit(L + "\nsecond", "ESC 35000^F");
    const std::string row = middle.row(0);
    ASSERT_EQ(row.size(), 79u); // the last column stays empty
    EXPECT_EQ(row.front(), '!');
    EXPECT_EQ(row.back(), '!');
    EXPECT_EQ(row[static_cast<std::size_t>(middle.cursor_col)], L[35000]);
    EXPECT_EQ(row.substr(1, 77), L.substr(35000 - static_cast<std::size_t>(middle.cursor_col) + 1, 77));
}

// With long-lines off a line holds 32767 bytes, as it always did: a file with a longer one is
// cut there, and no edit makes a line longer.
TEST(LongLines, OffTheLimitAndItsMessagesHold) {
    const std::string full(32767, 'x');
    expect_long_cases({
        {full, "^Ey", full},
        {full + "\nab", "^E^D", full + "\nab"},
        {full + "\nab", "^N^K^P^E^Y", full + "\n"},
        {full, "ESC xreplace-string\rx\rxx\r", full},
    }, long_lines_off());
    RunResult r = edit(full + "x\n", "", long_lines_off());
    EXPECT_EQ(r.message, "[Error reading file, buffer marked as scratch with tmp name]");
    EXPECT_EQ(r.buffer().lines.at(0).size(), 32767u);
    EXPECT_EQ(edit(full, "^Ey", long_lines_off()).message, "[line too long]");
}

} // namespace
