// Filling paragraphs, regions and comments, and moving by paragraphs, in the headless editor.
// Most cases narrow right-margin to 20 so that a short text shows where lines break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

const std::string margin20 = "ESC xset\rright-margin\r20\r";

TEST(FillParagraph, BreaksLinesAtTheRightMargin) {
    const std::string a70(70, 'a');
    expect_cases({
        // the column after a word may reach right-margin (78) but not pass it
        {a70 + " bbbbbbb x", "ESC j", a70 + " bbbbbbb\nx"},
        {a70 + " bbbbbbbb x", "ESC j", a70 + "\nbbbbbbbb x"},
        // a word wider than the line stays whole on a line of its own
        {"xxxxxxxxxxxxxxxxxxxxxxxxxx yy zz", margin20 + "ESC j",
         "xxxxxxxxxxxxxxxxxxxxxxxxxx\nyy zz"},
        {"aaa bbb ccc ddd eee fff ggg\nhhh iii\n\nnext para", margin20 + "ESC j",
         "aaa bbb ccc ddd eee\nfff ggg hhh iii\n\nnext para"},
        // on the blank line after a paragraph, the paragraph above is filled
        {"aaa bbb ccc ddd eee fff\n\nnext", margin20 + "^NESC j",
         "aaa bbb ccc ddd eee\nfff\n\nnext"},
    });
}

TEST(FillParagraph, PutsTheBlanksBetweenWordsInOrder) {
    expect_cases({
        {"a.  b", "ESC j", "a.  b"},
        {"a. b", "ESC j", "a. b"},
        {"a.   b", "ESC j", "a.  b"},
        {"a\tb", "ESC j", "a b"},
        {"a   b", "ESC j", "a b"},
        {"a:  b", "ESC j", "a:  b"},
        {"a?)\"  b", "ESC j", "a?)\"  b"},
        {"a.  b", "ESC xset\rspace-sentence-2\roff\rESC j", "a. b"},
        // joined lines: two blanks after a sentence end, one otherwise; trailing blanks go
        {"end.\nnext", "ESC j", "end.  next"},
        {"end,\nnext", "ESC j", "end, next"},
        {"a b   \nc", "ESC j", "a b c"},
    });
}

TEST(FillParagraph, KeepsTheFirstLineAndBodyIndents) {
    const std::string text = "     aaa bbb ccc ddd eee\nfff ggg hhh";
    expect_cases({
        {text, margin20 + "ESC j", "     aaa bbb ccc ddd\neee fff ggg hhh"},
        // with an argument the body goes to left-margin, the first line as far beyond it
        {text, margin20 + "ESC xset\rleft-margin\r4\r^UESC j",
         "\t aaa bbb ccc\n    ddd eee fff ggg\n    hhh"},
        {"  aaa bbb ccc ddd eee\n  fff", margin20 + "ESC j", "  aaa bbb ccc ddd\n  eee fff"},
    });
}

TEST(FillParagraph, BackslashLines) {
    expect_cases({
        // a command line followed by text begins the paragraph
        {"\\cmd\naaa\nbbb", "^NESC j", "\\cmd aaa bbb"},
        // a run of command lines separates paragraphs
        {"aaa\n\\a\n\\b\nccc\nddd", "ESC j", "aaa\n\\a\n\\b\nccc\nddd"},
        {"aaa\n\\a\n\\b\nccc\nddd", "^N^N^NESC j", "aaa\n\\a\n\\b ccc ddd"},
    });
}

TEST(FillParagraph, OldTextGoesToTheKillRing) {
    RunResult r = edit("aaa\nbbb", "ESC j^E^Y");
    EXPECT_EQ(r.buffer().text(), "aaa bbbaaa\nbbb");
}

const std::string two_paragraphs = "aaa bbb ccc ddd eee fff\nggg\n\nxxx yyy zzz www vvv uuu\nsss";

TEST(FillRegion, FillsEachParagraphAndYankPopUndoesIt) {
    const std::string fill = "ESC xfill-region\r";
    expect_cases({
        {two_paragraphs, margin20 + "^@ESC >" + fill,
         "aaa bbb ccc ddd eee\nfff ggg\n\nxxx yyy zzz www vvv\nuuu sss"},
        // point and mark either way round still enclose the text for yank-pop
        {two_paragraphs, margin20 + "^@ESC >" + fill + "ESC y", two_paragraphs},
        {two_paragraphs, margin20 + "ESC >^@ESC <" + fill + "ESC y", two_paragraphs},
        // a region ending at the start of a line leaves that line alone
        {two_paragraphs, margin20 + "^@^N" + fill,
         "aaa bbb ccc ddd eee\nfff\nggg\n\nxxx yyy zzz www vvv uuu\nsss"},
    });
    RunResult r = edit("abc", "ESC xfill-region\r");
    EXPECT_EQ(r.message, "No mark.");
    // Blank lines that end both the region and the buffer end the fill, not in a failure.
    r = edit("aaa\nbbb\n\n\n", "^@ESC >ESC xfill-region\r");
    EXPECT_EQ(r.buffer().text(), "aaa bbb\n\n\n");
    EXPECT_EQ(r.counts["beeps"].total, 0);
}

// A numeric argument sets every paragraph of the region to left-margin, not only the first.
TEST(FillRegion, ArgumentReindentsEveryParagraph) {
    RunResult r = edit("     aaa bbb ccc ddd eee\nfff\n\n     ggg hhh iii jjj kkk\nlll",
                       margin20 + "ESC xset\rleft-margin\r4\r^@ESC >^UESC xfill-region\r");
    EXPECT_EQ(r.buffer().text(),
              "\t aaa bbb ccc\n    ddd eee fff\n\n\t ggg hhh iii\n    jjj kkk lll");
}

TEST(ParagraphMotion, MovesOverParagraphs) {
    // Lines: 0 a1, 1 a2, 2 blank, 3 b1, 4 b2, 5 and 6 blank, 7 c1, 8 "   d1" (a first line of
    // its own), 9 d2.
    const std::string text = "a1\na2\n\nb1\nb2\n\n\nc1\n   d1\nd2";
    const struct {
        std::string keys;
        int line;
        int chr;
    } cases[] = {
        {"ESC ]", 2, 0},          {"ESC ]ESC ]", 5, 0},
        {"^U9ESC ]", 9, 2},                                  // stops at the end of the buffer
        {"ESC >ESC [", 8, 0},     {"ESC >ESC [ESC [", 6, 0}, // onto the delimiter above the head
        {"ESC >^U3ESC [", 2, 0},  {"ESC >^U4ESC [", 0, 0},
        {"ESC >^U-2ESC ]", 6, 0}, {"^U-1ESC [", 2, 0},
    };
    for (const auto& c : cases) {
        RunResult r = edit(text, c.keys);
        EXPECT_EQ(r.buffer().point_line, c.line) << c.keys;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.keys;
    }
    // From column 0 of a head the paragraph before is the one wanted, even a one-line one:
    // here the delimiter above y1.
    RunResult back = edit("x\n\ny1\n\nz1\nz2", "^N^N^N^NESC [");
    EXPECT_EQ(back.buffer().point_line, 1);
    EXPECT_EQ(back.counts["beeps"].total, 0);
    // At the start of the buffer there is nowhere to go: the bell, and no message.
    RunResult r = edit(text, "ESC [");
    EXPECT_GT(r.counts["beeps"].total, 0);
    EXPECT_EQ(r.message, "");
}

TEST(FillComment, ReformatsTheCommentAroundPoint) {
    const std::string fill = "ESC xfill-comment\r";
    expect_cases({
        {"int x;\n    /* one two\n     * three */\nint y;", "^NESC f" + fill,
         "int x;\n    /*\n     * one two three\n     */\nint y;"},
        // filled to right-margin less the decoration and the indent (20 - 3 - 4 + 2 = 15), so
        // a decorated line reaches two columns past right-margin
        {"    /* aaa bbb ccc ddd eee fff */", margin20 + "ESC f" + fill,
         "    /*\n     * aaa bbb ccc ddd\n     * eee fff\n     */"},
        // blank lines separate paragraphs, each filled on its own
        {"/* aaa\n * bbb\n *\n * ccc */", "ESC f" + fill, "/*\n * aaa bbb\n *\n * ccc\n */"},
        // without a closer before the next comment the comment is closed at point
        {"/* aaa bbb\n/* next */", "ESC fESC f" + fill, "/*\n * aaa bbb\n */\n/* next */"},
        // code before the opener stays on its line, code after the closer gets its own
        {"x = 1; /* aaa */ y = 2;", "ESC fESC fESC f" + fill,
         "x = 1; /*\n\t* aaa\n        */\ny = 2;"},
        // a layout whose opener and closer share the text's lines, with a trailer
        {"/* aaa bbb ccc ddd eee fff ggg */",
         margin20 + "ESC xset\rcomment-format\r/* %! * %c %! */\rESC f" + fill,
         "/* aaa bbb ccc ddd \n * eee fff ggg */"},
        // an opener that looks like the line header survives the stripping
        {"# aaa bbb", "ESC xset\rcomment-format\r# %!# %c%!\rESC f" + fill, "# aaa bbb"},
    });
}

TEST(FillComment, YankPopPutsTheOldCommentBack) {
    const std::string text = "int x;\n    /* one two\n     * three */\nint y;";
    RunResult r = edit(text, "^NESC fESC xfill-comment\rESC y");
    EXPECT_EQ(r.buffer().text(), text);
}

TEST(FillComment, RefusesBadFormatsAndPlacesBeforeTheBufferChanges) {
    const struct {
        std::string text;
        std::string keys;
        std::string message;
    } cases[] = {
        {"/* a */", "ESC xset\rcomment-format\r/*%!%n* %c%!*/\r",
         "%n not allowed in line header or trailer: %n* %c%!*/"},
        {"/* a */", "ESC xset\rcomment-format\r/*%c * %c%!*/\r", "wrong separator: %c"},
        {"/* a */", "ESC xset\rcomment-format\r/*%! * %!*/\r", "wrong separator: %!"},
        {"/* a */", "ESC xset\rcomment-format\r/*%!*%c%!*/%!x\r", "too many components"},
        {"/* a */", "ESC xset\rcomment-format\r/*%q\r", "[Unknown comment escape: %q]"},
        {"/* a */", "ESC xset\rcomment-format\r/*%!01234567890123456789%c%!\r",
         "component too long"},
        {"int a;", "", "No opening /* to match to."},
        {"/* a */ int b;", "^E", "[Must be between /* and */ to re-format]"},
    };
    for (const auto& c : cases) {
        RunResult r = edit(c.text, "ESC f" + c.keys + "ESC xfill-comment\r");
        EXPECT_EQ(r.message, c.message) << c.keys;
        EXPECT_EQ(r.buffer().text(), c.text) << c.keys;
        EXPECT_FALSE(r.buffer().modified) << c.keys;
    }
    // Nineteen characters still fit in a component.
    RunResult r = edit("/* a */", "ESC fESC xset\rcomment-format\r/*%!0123456789012345678%c%!*/\r"
                                  "ESC xfill-comment\r");
    EXPECT_NE(r.message, "component too long");
}

} // namespace
