// The utf-8 mode through the headless editor: how UTF-8 text is shown (by the columns the
// terminal gives each character), typed, moved over and edited as whole characters, and that
// a file keeps its bytes, valid or not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "behaviour/runner.h"
#include "behaviour/text_cases.h"

namespace {

RunOptions utf8_locale() {
    RunOptions o;
    o.env = {{"LANG", "C.UTF-8"}};
    return o;
}

// The row a line is shown on, and the cursor column at the end of the line (^E).
TEST(Utf8Display, CharactersTakeTheirColumns) {
    struct Case {
        std::string text;
        int cols;
        std::string row;
        int cursor;
    };
    const std::vector<Case> cases = {
        {"caf\u00e9 \u00e0\u00f1\u00df\u20ac", 80, "caf\u00e9 \u00e0\u00f1\u00df\u20ac", 9},
        {"\u6f22\u5b57x", 80, "\u6f22\u5b57x", 5},                  // wide characters
        {"\U0001F600!", 80, "\U0001F600!", 3},                      // an emoji is wide too
        {"e\u0301t", 80, "e\u0301t", 2},                            // a combining mark joins the e
        {"\u0e1b\u0e48\u0e32\u0e44\u0e21\u0e49", 80, "\u0e1b\u0e48\u0e32\u0e44\u0e21\u0e49", 4}, // Thai
        {"\u0915\u094d\u0937\u093f", 80, "\u0915\u094d\u0937\u093f", 3},       // Devanagari
        {"\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd", 80, "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd", 4},
        {"e\u0302\u0323!", 80, "e\u0302\u0323!", 2},               // two marks on one letter
        {"\U0001FAE8\U0001F6DC!", 80, "\U0001FAE8\U0001F6DC!", 5},  // emoji of Unicode 15
        {"\U0001F468\u200d\U0001F469\u200d\U0001F467!", 80, "\U0001F468\u200d\U0001F469\u200d\U0001F467!", 3},
        {"\u0301a", 80, "<U+0301>a", 9},                            // with nothing to join it
        {"a\u0085\uffffb", 80, "a<U+0085><U+FFFF>b", 18},          // valid, but without a glyph
        {"a\xff" "b", 80, "a\\377b", 6},                            // a byte that begins nothing
        {"\xe6\xbc" "z", 80, "\\346\\274z", 9},                     // a truncated sequence
        {"\xc0\xaf\xed\xa0\x80", 80, "\\300\\257\\355\\240\\200", 20}, // overlong, surrogate
        {"\u6f22\tx", 80, "\u6f22      x", 9},                      // a tab after a wide character
        {"abcdefg\u6f22", 10, "abcdefg\u6f22", -1},                 // fits before the last column
        {"abcdefgh\u6f22", 10, "abcdefgh!", -1},                    // never split at the "!"
        {"abcdefg\u6f22x", 10, "abcdefg!", -1},
    };
    for (const Case& c : cases) {
        RunOptions o = utf8_locale();
        o.cols = c.cols;
        RunResult r = edit(c.text, c.cursor >= 0 ? "^E" : "", o);
        EXPECT_EQ(r.row(0), c.row) << c.text;
        if (c.cursor >= 0) {
            EXPECT_EQ(r.cursor_col, c.cursor) << c.text;
        }
    }
}

TEST(Utf8Display, ModeOffShowsEveryByteAsBefore) {
    RunResult r = edit("caf\u00e9", "^E");
    EXPECT_EQ(r.row(0), "caf\xc3\xa9"); // two code page 437 codes, one cell each
    EXPECT_EQ(r.cursor_col, 5);
    RunOptions o = utf8_locale();
    o.files = {{"tarn.rc", "set utf-8 off\n"}};
    EXPECT_EQ(edit("caf\u00e9", "^E", o).cursor_col, 5);
}

// The locale's name decides the mode, by the standard order of the variables (an empty one does
// not count); a name that says UTF-8 is taken at its word, even where the system has no data
// for it.
TEST(Utf8Display, TheLocaleNameChoosesTheMode) {
    const struct {
        std::vector<std::pair<std::string, std::string>> env;
        bool utf8;
    } cases[] = {
        {{{"LANG", "C.UTF-8"}}, true},
        {{{"LANG", "xx_YY.utf8"}}, true}, // no such locale here
        {{{"LANG", "de_DE.UTF-8@euro"}}, true},
        {{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", ""}}, true},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, false},
        {{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "POSIX"}}, false},
        {{{"LANG", "xx_YY.utf-88"}}, false}, // not a codeset of UTF-8, and no such locale
    };
    for (const auto& c : cases) {
        RunOptions o;
        for (const auto& [name, value] : c.env) o.env.push_back({name, value});
        EXPECT_EQ(edit("caf\u00e9", "^E", o).cursor_col, c.utf8 ? 4 : 5) << c.env.back().second;
    }
}

// The columns of text made of ASCII and characters of three bytes, which are wide here.
int columns_of(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) n += c >= 0xE0 ? 2 : 1;
    return n;
}

// A scrolled line may start in the middle of a wide character: what shows of it is blank, and
// the cursor stays just after the last character.
TEST(Utf8Display, ScrollingCountsColumns) {
    RunOptions o = utf8_locale();
    o.cols = 20;
    std::string wide;
    for (int i = 0; i < 15; i++) wide += "\u6f22";
    for (const std::string& text : {wide + "end", wide + "xend"}) {
        RunResult r = edit(text, "^E", o);
        const std::string row = r.row(0);
        EXPECT_EQ(row.substr(0, 1), "!") << row;
        EXPECT_EQ(row.substr(row.size() - 3), "end") << row;
        EXPECT_EQ(r.cursor_col, columns_of(row)) << row;
    }
}

// A cluster of three columns (क्षि) drawn over "abz" and taken away again: the z it hid is drawn
// again, though the image held a z in that column all along.
TEST(Utf8Display, ColumnsACharacterCoveredAreDrawnAgain) {
    RunResult r = edit("\u0915\u094d\u0937\u093f\nabz|", "^K^D^Y^?", utf8_locale());
    EXPECT_EQ(r.row(0), "abz|");
}

// File and buffer names are shown as characters on the mode line, and so is the message line.
TEST(Utf8Display, ModeLineAndMessageShowCharacters) {
    RunOptions o = utf8_locale();
    o.files = {{"\u00e9t\u00e9.txt", "x"}};
    o.args = {"\u00e9t\u00e9.txt"};
    RunResult r = run_tarn("^X^Fn\u00e9.txt^G", o);
    EXPECT_NE(r.row(22).find("\u00e9t\u00e9.txt"), std::string::npos) << r.row(22);
    const std::string mode = r.screen[22];
    EXPECT_EQ(columns_of(mode.substr(0, mode.find_last_not_of(' ') + 1)), 79) << mode;
    r = run_tarn("^X^Fn\u00e9", o);
    EXPECT_NE(r.row(23).find("n\u00e9"), std::string::npos) << r.row(23);
    EXPECT_EQ(r.cursor_col, columns_of(r.row(23)));
}

bool valid_utf8(const std::string& s);

// A reply wider than the message line scrolls, cut only between characters.
TEST(Utf8Display, LongRepliesScrollByCharacters) {
    RunOptions o = utf8_locale();
    o.cols = 40;
    for (const std::string& c : {std::string("\u00e9"), std::string("\u6f22")}) {
        std::string reply;
        for (int i = 0; i < 50; i++) reply += c;
        RunResult r = run_tarn("^X^F" + reply, o);
        const std::string row = r.row(23);
        EXPECT_TRUE(valid_utf8(row)) << row;
        EXPECT_EQ(row.substr(row.size() - c.size()), c) << row;
        EXPECT_LT(r.cursor_col, 40) << row;
    }
}

// The reply's layout counts the columns its characters take, not their bytes: on 40 columns
// (37 for the layout) after ": " a reply of 35 columns shows whole, and one past the edge scrolls
// so that the cursor sits at about three quarters of the line.
TEST(Utf8Display, RepliesScrollByTheirColumns) {
    RunOptions o = utf8_locale();
    o.cols = 40;
    struct Case {
        std::string c;
        int count;
        int hidden; // characters behind the "!", 0 when none is
        int cursor;
    };
    const std::vector<Case> cases = {
        {"\u00e9", 35, 0, 37},  // 70 bytes, 35 columns
        {"\u6f22", 17, 0, 36},  // 51 bytes, 34 columns
        {"\u00e9", 36, 11, 28}, // 38 columns: 38 - 37 / 2 - 37 / 4 = 11 hidden
        {"\u6f22", 18, 6, 27},  // the same 11 columns, cut after the sixth wide character
    };
    for (const Case& k : cases) {
        std::string reply, shown;
        for (int i = 0; i < k.count; i++) reply += k.c;
        for (int i = k.hidden; i < k.count; i++) shown += k.c;
        RunResult r = run_tarn("ESC x" + reply, o);
        EXPECT_EQ(r.row(23), ": " + std::string(k.hidden ? "!" : "") + shown) << k.c << k.count;
        EXPECT_EQ(r.cursor_col, k.cursor) << k.c << k.count;
    }
}

const std::string ja = "\u6f22", ji = "\u5b57";

TEST(Utf8Editing, MotionAndDeletionTakeWholeCharacters) {
    expect_cases({
        {"\u00e9a", "^F", "\u00e9a", 0, 2},
        {"a\u00e9", "^E^B", "a\u00e9", 0, 1},
        {ja + ji, "^D", ji, 0, 0},
        {ja + ji, "^E^H", ja, 0, 3},
        {ja + ji, "^E^?", ja, 0, 3},
        {"\U0001F600x", "^F^F^B", "\U0001F600x", 0, 4},
        {"e\u0301x", "^F^D", "e\u0301", 0, 3},  // a letter and its mark are one character
        {"e\u0301x", "^D", "x", 0, 0},
        {"xe\u0301", "^E^H", "x", 0, 1},
        {"e\u0302\u0323x", "^E^B^B", "e\u0302\u0323x", 0, 0},
        {"\u0e1b\u0e48\u0e32", "^D", "\u0e32", 0, 0},
        {"\u0915\u094d\u0937\u093fx", "^D", "x", 0, 0}, // a conjunct and its vowel sign
        {"\u0915\u094d\u0937\u093fx", "^F^T", "x\u0915\u094d\u0937\u093f", 0, 13},
        {"\u05e9\u05b8\u05c1\u05dcx", "^F^D", "\u05e9\u05b8\u05c1x", 0, 6},
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EAx", "^F^D", "\U0001F1EB\U0001F1F7x", 0, 8}, // flags
        {"\U0001F44D\U0001F3FDx", "^F", "\U0001F44D\U0001F3FDx", 0, 8},
        {"e\u0301x", "^F^F^T", "xe\u0301", 0, 4},
        {"ae\u0301", "^F^T", "e\u0301a", 0, 4},
        {"\u0e1b\u0e48\u0e32x", "^F^T", "\u0e32\u0e1b\u0e48x", 0, 9}, // ^T moves the Thai cluster whole
        {"\U0001F468\u200d\U0001F469\u200d\U0001F467x", "^F^T", "x\U0001F468\u200d\U0001F469\u200d\U0001F467", 0, 19},
        {"a\xff" "b", "^F^D", "ab", 0, 1},       // an invalid byte is one character
        {"\xe6\xbc" "z", "^F^F", "\xe6\xbc" "z", 0, 2},
        {"a\u00e9", "^E^T", "\u00e9a", 0, 3},
        {"\u00e9" + ja + "x", "^F^F^T", "\u00e9x" + ja, 0, 6},
        {"ab\n" + ja + ji + "x", "^E^N", "ab\n" + ja + ji + "x", 1, 3}, // goal column 2
        {ja + ji + "x\nabcdef", "^E^N", ja + ji + "x\nabcdef", 1, 5},
        {"abc", "^U\u00e9", "\u00e9\u00e9\u00e9\u00e9abc", 0, 8}, // a count repeats the character
        {"abc", "^Q\u20ac", "\u20ac" "abc", 0, 3},
        {"\u00e9t\u00e9 x", "ESC d", " x", 0, 0},
        {ja + ji + " x", "ESC f", ja + ji + " x", 0, 6},
        {"x \u00e9t\u00e9", "^EESC b^H", "x\u00e9t\u00e9", 0, 1},
    }, utf8_locale());
}

// A character typed as several bytes is one command: a macro replays it, undo takes it back,
// and the minibuffer takes it as a reply.
TEST(Utf8Editing, TypedCharactersAreOneCommand) {
    expect_cases({
        {"z", "^X(\u00e9" + ja + "^X)^Xe", "\u00e9" + ja + "\u00e9" + ja + "z", 0, 10},
        {"z", "\u00e9\u00e9^_", "z", 0, 0},
        {"z", "\u00e9^F^U3\u20ac^_", "\u00e9z", 0, 3},
        {"\u00e9t\u00e9\n", "ESC xset\rmatch-regular-expressions\ron\r^S\u00e9.\u00e9\r\u00e0", "\u00e9t\u00e9\u00e0\n", 0, 7},
    }, utf8_locale());
}

TEST(Utf8Editing, OverwriteReplacesWholeCharacters) {
    const std::string over = "ESC xover-write-mode\r";
    expect_cases({
        {ja + "b", over + "x", "xb", 0, 1},
        {"ab", over + "\u00e9", "\u00e9b", 0, 2},
        {ja + ji, over + "^F^H", "  " + ji, 0, 0}, // a wide character rubbed out is two blanks
        {"e\u0302\u0323b", over + "x", "xb", 0, 1}, // a letter goes with its marks
        {"\u0e1b\u0e48\u0e32", over + "^F^H", " \u0e32", 0, 0},
    }, utf8_locale());
}

// Full case mappings, which may change the length of the text (marks move with it), and
// title case for capitalising.
TEST(Utf8Editing, CaseChangesTakeTheFullMappings) {
    expect_cases({
        {"\u00e9lan \u00f1u", "ESC uESC u", "\u00c9LAN \u00d1U"},
        {"\u00c0\u00c9", "ESC l", "\u00e0\u00e9"},
        {"\u00e9COLE", "ESC c", "\u00c9cole"},
        {"stra\u00dfe x", "ESC u", "STRASSE x", 0, 7},
        {"\u01c6ungla", "ESC c", "\u01c5ungla", 0, 7},
        {"\u0130x", "ESC l", "i\u0307x", 0, 4},
        {"\u0131x", "ESC u", "IX"},
        {"\ufb03x", "ESC xcase-character-capitalize\r", "Ffix", 0, 3},
        {"e\u0301t\u00e9", "ESC u", "E\u0301T\u00c9", 0, 6},
        {ja + "a", "ESC u", ja + "A"},
        {"a\xff" "b", "ESC 2ESC u", "A\xff" "B"},
        {"\u00df\u00df\n", "^@^EESC xcase-region-upper\r", "SSSS\n", 0, 4}, // point stays at the end
        {"\u00df\u00dfx", "^F^F^@^AESC xcase-region-upper\r^X^X", "SSSSx", 0, 4}, // the mark moves too
    }, utf8_locale());
}

// A case that would make the line longer than a line may be is refused as any insertion is,
// and the line stays as it was.
TEST(Utf8Editing, CaseGrowingPastTheLineLimitIsRefused) {
    const std::string full = "\u0149" + std::string(32765, '.'); // 32767 bytes; ŉ upper-cases to ʼN
    RunResult r = edit(full, "ESC u", long_lines_off(utf8_locale()));
    EXPECT_EQ(r.message, "[line too long]");
    EXPECT_EQ(r.buffer().text(), full);
    EXPECT_EQ(edit(full, "^FESC xset\rutf-8\roff\r^AESC u", utf8_locale()).buffer().text(), full);
    EXPECT_EQ(edit(full, "ESC u", utf8_locale()).buffer().text(), "\u02bcN" + std::string(32765, '.'));
}

TEST(Utf8Editing, SearchesMatchWholeCharacters) {
    const std::string fold = "ESC xset\rcase-ignore-search\ron\r";
    const std::string regex = "ESC xset\rmatch-regular-expressions\ron\r";
    expect_cases({
        {"x \u00e9t\u00e9 y", fold + "^S\u00c9T\u00c9\r", "x \u00e9t\u00e9 y", 0, 7},
        {"\u00e9a\u00e9b", regex + "^S[\\^\u00e9]\r", "\u00e9a\u00e9b", 0, 3},
        {ja + ji + "x", regex + "^S.x\r", ja + ji + "x", 0, 7},
        {"a" + ja + "a", regex + "^E^R" + ja + "\r", "a" + ja + "a", 0, 1},
        // incremental search takes and gives back whole characters
        {"x \u00e9t\u00e9 y", "^S\u00e9t^H\r", "x \u00e9t\u00e9 y", 0, 4},
        {"x \u00e9t\u00e9 y", fold + "^S\u00c9T\u00c9\r", "x \u00e9t\u00e9 y", 0, 7},
        {"x \u00e9t\u00e9 y", "^E^R\u00e9\r", "x \u00e9t\u00e9 y", 0, 5},
        // folding by character, but never in a set, as the help text says
        {"x \u03c3\u03c4\u03b1 y", fold + "^S\u03a3\u03a4\u0391\r", "x \u03c3\u03c4\u03b1 y", 0, 8},
        {"caf CAF", fold + regex + "^S[A-F]AF\r", "caf CAF", 0, 7},
        {"caf\u00e9 CAF\u00c9", fold + regex + "^Scaf[\u00c9]\r", "caf\u00e9 CAF\u00c9", 0, 11},
    }, utf8_locale());
}

TEST(Utf8Editing, FillCountsColumns) {
    // 9 columns in 17 bytes: within a margin of 12 only when counted by columns.
    const std::string words = "\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9";
    expect_cases({
        {words, "ESC xset\rright-margin\r12\rESC j", words},
        {words, "ESC xset\rright-margin\r6\rESC j", "\u00e9\u00e9\u00e9\u00e9\n\u00e9\u00e9\u00e9\u00e9"},
    }, utf8_locale());
}

// Messages count characters as code points in the mode, bytes with it off.
TEST(Utf8Files, MessagesCountCharacters) {
    const std::string text = "caf\u00e9 \u6f22\n"; // 10 bytes, 7 code points
    RunOptions o = utf8_locale();
    o.files = {{"f", text}};
    o.args = {"f"};
    EXPECT_EQ(run_tarn("", o).message, "\"f\" 1 lines, 7 characters.");
    EXPECT_NE(run_tarn("x^X^S", o).message.find(" 1 lines, 8 characters."), std::string::npos);
    RunOptions off = o;
    off.env = {};
    EXPECT_EQ(run_tarn("", off).message, "\"f\" 1 lines, 10 characters.");
    EXPECT_EQ(edit("\"e\u0301\u00e9\\n\"", "^FESC xstring-length\r", utf8_locale()).message, "4 characters");
}

std::string data_file(const std::string& name) {
    std::ifstream in(std::string(TARN_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// A corpus of many scripts (lines gathered from the system's locale, keyboard and compose
// tables) and a file of malformed sequences are walked over character by character, edited
// and saved: every byte comes back as it was, and the screen never shows a byte that is not
// part of a character.
TEST(Utf8Files, OpenAndSaveByteForByte) {
    for (const char* name : {"utf8_corpus.txt", "utf8_malformed.txt"}) {
        const std::string text = data_file(name);
        ASSERT_FALSE(text.empty()) << name;
        RunOptions o = utf8_locale();
        o.files = {{"f.txt", text}};
        o.args = {"f.txt"};
        RunResult r = run_tarn("^U9999^FESC >^U9999^B\xc3\xa9^X^S", o);
        EXPECT_FALSE(r.buffer().modified) << r.message;
        EXPECT_EQ(r.files["f.txt"], "\xc3\xa9" + text) << name;
        for (int row = 0; row < 22; row++) EXPECT_TRUE(valid_utf8(r.screen[row])) << name << " row " << row;
    }
}

} // namespace
