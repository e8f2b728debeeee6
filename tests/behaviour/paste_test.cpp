// Pasting: text between the terminal's paste markers goes into the buffer as it stands, with
// every typing aid on, into a reply on one line, and into a keyboard macro being defined.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/text_cases.h"

namespace {

// Every aid that typing sets off: auto-indent, auto-fill at a narrow margin, abbreviations
// (one defined for "int"), the paren flash.
const std::string TYPING_AIDS = "ESC xc-mode\rESC xauto-indent-mode\rESC xauto-fill-mode\r"
                                "ESC xset\rright-margin\r10\r"
                                "ESC xdefine-global-word-abbrev\rint\rINTEGER\r"
                                "ESC xword-abbrev-mode\rESC xshow-match-mode\r";

std::string paste(const std::string& text) { return "{paste}" + text + "{/paste}"; }

TEST(Paste, GoesInAsItStandsWithEveryTypingAidOn) {
    const std::string block = "int main(void)\n{\n\tif (x) {\n\t\treturn 1;  /* a long comment */\n\t}\n}\n";
    // The terminal sends line breaks as CR, LF or CR LF; each is one break. NUL is dropped.
    std::string as_cr = "int main(void)\\r{\\r\\tif (x) {\\r\\t\\treturn 1;  /* a long comment */\\r\\t}\\r}\\r";
    std::string as_lf = "int main(void)\\n{\\n\\tif (x) {\\n\\t\\treturn 1;  /* a long comment */\\n\\t}\\n}\\n";
    std::string as_crlf = "int main(void)\\r\\n{\\r\\n\\tif (x) {\\r\\n\\t\\treturn 1;  /* a long comment */"
                          "\\r\\n\\t}\\r\\n}\\x00\\r\\n";
    expect_cases({
        {"", TYPING_AIDS + paste(as_cr), block, 6, 0},
        {"", TYPING_AIDS + paste(as_lf), block, 6, 0},
        {"", TYPING_AIDS + paste(as_crlf), block, 6, 0},
        // In the middle of a line: the tail follows the pasted text.
        {"ab", "^F" + TYPING_AIDS + paste("x)\\ry"), "ax)\nyb", 1, 1},
        // Keys inside a paste are text: ^X^C does not leave, ESC is a character.
        {"", paste("\\x18\\x03\\e[A"), "\x18\x03\x1b[A", 0, 5},
    });
}

TEST(Paste, IsOneChangeThatUndoTakesBackAlone) {
    expect_cases({
        {"", "ab" + paste("x\\ry\\rz") + "^Xu", "ab", 0, 2},
        {"", "ab" + paste("x\\ry\\rz") + "cd^Xu", "abx\ny\nz", 2, 1},
        {"", "ab" + paste("x\\ry\\rz") + "^Xu^Xu", "", 0, 0},
        {"", "ab" + paste("x\\ry\\rz") + "^XuESC _", "abx\ny\nz", -1, -1},
    });
}

TEST(Paste, IsRefusedByAReadOnlyBuffer) {
    RunResult r = edit("keep", "ESC xread-only-mode\r" + paste("more"));
    EXPECT_EQ(r.buffer().text(), "keep");
    EXPECT_EQ(r.message, "[Buffer is read-only]");
    EXPECT_FALSE(r.buffer().modified);
}

TEST(Paste, GoesIntoAReplyWithoutItsLineBreaks) {
    RunResult r = edit("text", "^X^W" + paste("new\\r\\nname\\n.txt") + "\r");
    EXPECT_EQ(r.buffer().file_name.substr(r.buffer().file_name.rfind('/') + 1), "newname.txt");
    EXPECT_EQ(r.files.count("newname.txt"), 1u);
}

TEST(Paste, IsRecordedSoThatTheMacroInsertsTheSameText) {
    RunResult r = edit("", TYPING_AIDS + "^X(" + paste("int f() {\\r\\treturn 0;\\r}\\r") + "^X)^Xe");
    const std::string once = "int f() {\n\treturn 0;\n}\n";
    EXPECT_EQ(r.buffer().text(), once + once);
}

TEST(Paste, ExtendsAnIncrementalSearchCharacterByCharacter) {
    const std::string search = "ESC xi-search-forward\r";
    // ^ and ^A are characters of the string like any other, as after ^Q; a line break is dropped
    const std::string text = "xx ab abc a^\x01" "c\nabd";
    struct {
        std::string keys;
        int line, chr;
        std::string message;
    } cases[] = {
        {search + "a" + paste("bc"), 0, 9, "I-search: abc"},
        {search + paste("a^\\x01"), 0, 13, "I-search: a^\x01"},
        {search + paste("a\\rbd"), 1, 3, "I-search: abd"},
        // one state a character: Delete takes the pasted characters back one at a time
        {search + "a" + paste("bc") + "^?", 0, 5, "I-search: ab"},
        // the string holds 127 bytes: what does not fit is dropped with the bell
        {search + paste(std::string(130, 'z')), 0, 0, "Failing I-search: " + std::string(127, 'z')},
    };
    for (const auto& c : cases) {
        RunResult r = edit(text, c.keys);
        EXPECT_EQ(r.buffer().point_line, c.line) << c.keys;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.keys;
        EXPECT_EQ(r.message, c.message) << c.keys;
    }
    EXPECT_GE(edit(text, cases[4].keys).counts["beeps"].total, 1);
    // A keyboard macro replays the search with the pasted text.
    RunResult r = edit(text, "^X(" + search + paste("ab") + "\r^X)^Xe");
    EXPECT_EQ(r.buffer().point_char, 8);
}

TEST(Paste, QuotedInsertTakesTheFirstCharacterAsItsKey) {
    EXPECT_EQ(edit("", "^Q" + paste("\\x01bc") + "d").buffer().text(), "\x01" "d");
    EXPECT_EQ(edit("", "^Q" + paste("\\r\\nbc")).buffer().text(), "\n");
}

// A prefix key, a question or query-replace wants a key: a paste is refused with the bell and
// a message after what the message line shows, and the key typed next still counts.
TEST(Paste, WhereACommandWantsAKeyIsRefusedWithAMessage) {
    const std::string refused = "[Paste ignored: type a key]";
    RunResult prefix = edit("abc", "^X" + paste("zzz"));
    EXPECT_EQ(prefix.buffer().text(), "abc");
    EXPECT_NE(prefix.message.find(refused), std::string::npos) << prefix.message;
    EXPECT_GE(prefix.counts["beeps"].total, 1);
    EXPECT_EQ(edit("abc", "^X" + paste("zzz") + "^G").message, "[Aborted]");

    const std::string query = "foo foo^AESC qfoo\rbar\r";
    RunResult asked = edit("", query + paste("!"));
    EXPECT_EQ(asked.buffer().text(), "foo foo");
    EXPECT_EQ(asked.message, "Replace (Type '?' for help)? " + refused);
    EXPECT_EQ(edit("", query + paste("!") + paste("!") + "y").buffer().text(), "bar foo");

    const std::string one_key = "ESC xset\rone-key-confirmation\ron\r";
    RunResult question = edit("", one_key + "x^X^C" + paste("y"));
    EXPECT_TRUE(question.exhausted); // not answered
    EXPECT_EQ(question.message, "Some buffers haven't been saved; leave anyway? " + refused);
    EXPECT_FALSE(edit("", one_key + "x^X^C" + paste("y") + "y").exhausted);
}

} // namespace
