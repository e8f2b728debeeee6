// The utf-8 mode in a real terminal: libvterm decodes UTF-8 and wide characters as a terminal
// does, so these tests see whether characters land in the columns the editor counted, and
// whether what is typed is saved as its own bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tarn_fixture.h"

namespace {

PtyOptions with_u_txt(const std::string& text, int cols) {
    PtyOptions o = with_file("u.txt", text);
    o.cols = cols;
    return o;
}

struct Session : Tarn {
    Session(const std::string& text, const std::string& first_text, int cols = 80)
        : Tarn(with_u_txt(text, cols), first_text) {}
    std::string saved() const {
        std::ifstream in(s.root + "/home/u.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

const std::string typed = "\u00e9\u00e0\u00f1\u00df\u20ac\u6f22\u5b57\U0001F600";

TEST(Utf8Terminal, TypedCharactersAreSavedAsTheirBytesAndEditedWhole) {
    Session t("", "u.txt");
    t.keys(typed);
    EXPECT_EQ(pty_row(t.s, 0), typed);
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 11)); // five narrow, three wide
    EXPECT_EQ(pty_cell(t.s, 0, 5).text, "\u6f22");
    EXPECT_EQ(pty_cell(t.s, 0, 5).width, 2);
    EXPECT_EQ(pty_cell(t.s, 0, 9).text, "\U0001F600");
    t.keys("\x18\x13"); // ^X^S
    EXPECT_EQ(t.saved(), typed + "\n"); // files-should-end-with-newline adds the line end
    t.keys("\x02\x02"); // ^B^B: before 字
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 7));
    t.keys("\x7f"); // Backspace takes 漢 whole
    EXPECT_EQ(pty_row(t.s, 0), "\u00e9\u00e0\u00f1\u00df\u20ac\u5b57\U0001F600");
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 5));
    t.keys("\x04\x01\x04"); // ^D takes 字, then ^A ^D the é
    EXPECT_EQ(pty_row(t.s, 0), "\u00e0\u00f1\u00df\u20ac\U0001F600");
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 0));
    t.keys("\x08"); // ^H at the start of the buffer does nothing to the text
    t.keys("\x18\x13");
    EXPECT_EQ(t.saved(), "\u00e0\u00f1\u00df\u20ac\U0001F600\n");
}

TEST(Utf8Terminal, DisplayCasesLandWhereTheEditorCounted) {
    const std::string a78(78, 'a');
    Session t("caf\u00e9 \u6f22\u5b57 \U0001F600!\n"
              "e\u0301t\n"
              "a\xff" "b\xe6\xbc" "z\n"
              "\u6f22\tx\n" +
                  a78.substr(1) + "\u6f22\n" + a78 + "\u6f22\n",
              "caf");
    EXPECT_EQ(pty_row(t.s, 0), "caf\u00e9 \u6f22\u5b57 \U0001F600!");
    EXPECT_EQ(pty_cell(t.s, 0, 12).text, "!");
    EXPECT_EQ(pty_cell(t.s, 1, 0).text, "e\u0301"); // the mark joins the e in one cell
    EXPECT_EQ(pty_cell(t.s, 1, 1).text, "t");
    EXPECT_EQ(pty_row(t.s, 2), "a\\377b\\346\\274z");
    EXPECT_EQ(pty_cell(t.s, 3, 8).text, "x");
    EXPECT_EQ(pty_row(t.s, 4), a78.substr(1) + "\u6f22"); // ends just before the last column
    EXPECT_EQ(pty_row(t.s, 5), a78 + "!");                // not split at the "!"
    for (int r = 0; r < 6; r++) EXPECT_EQ(pty_cell(t.s, r, 79).text, " ") << r;
    t.keys("\x0e\x0e\x0e\x05"); // ^N^N^N^E: after the x
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(3, 9));
    t.keys("\x10\x10\x10\x05"); // back to the first line's end
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 13));
}

// Scripts whose letters carry marks, and emoji of Unicode 15, each cluster in the cell the
// editor counted: a cell of the terminal holds the letter with its marks.
TEST(Utf8Terminal, ClustersLandWholeInTheirCells) {
    const std::string thai = "\u0e1b\u0e48\u0e32\u0e44\u0e21\u0e49", hindi = "\u0915\u094d\u0937\u093f",
                      hebrew = "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd", viet = "e\u0302\u0323";
    Session t(thai + "|\n" + hindi + "|\n" + hebrew + "|\n" + viet + "|\n\U0001FAE8|\n", "|");
    EXPECT_EQ(pty_row(t.s, 0), thai + "|");
    EXPECT_EQ(pty_cell(t.s, 0, 0).text, "\u0e1b\u0e48");
    EXPECT_EQ(pty_cell(t.s, 0, 3).text, "\u0e21\u0e49");
    EXPECT_EQ(pty_cell(t.s, 0, 4).text, "|");
    EXPECT_EQ(pty_cell(t.s, 1, 0).text, "\u0915\u094d");
    EXPECT_EQ(pty_cell(t.s, 1, 3).text, "|");
    EXPECT_EQ(pty_cell(t.s, 2, 0).text, "\u05e9\u05b8\u05c1");
    EXPECT_EQ(pty_cell(t.s, 2, 2).text, "\u05d5\u05b9");
    EXPECT_EQ(pty_cell(t.s, 2, 4).text, "|");
    EXPECT_EQ(pty_cell(t.s, 3, 0).text, viet);
    EXPECT_EQ(pty_cell(t.s, 3, 1).text, "|");
    EXPECT_EQ(pty_cell(t.s, 4, 0).text, "\U0001FAE8");
    EXPECT_EQ(pty_cell(t.s, 4, 2).text, "|");
    t.keys("\x04"); // ^D takes the Thai cluster whole
    EXPECT_EQ(pty_cell(t.s, 0, 0).text, "\u0e32");
    EXPECT_EQ(pty_cell(t.s, 0, 3).text, "|");
}

// One ^F, ^T and ^D on a line of each of those scripts, as a terminal shows the result: the
// cursor steps over the first cluster's columns, ^T swaps it whole with the next one, and ^D
// at the line's start takes the first cluster whole.
TEST(Utf8Terminal, OneKeyActsOnEachClusterWhole) {
    struct Case {
        std::string text;
        int first_columns;
        std::string transposed, deleted;
    };
    const Case cases[] = {
        {"\u0e1b\u0e48\u0e32\u0e44\u0e21\u0e49", 1, "\u0e32\u0e1b\u0e48\u0e44\u0e21\u0e49", "\u0e1b\u0e48\u0e44\u0e21\u0e49"},
        {"\u0915\u094d\u0937\u093f\u0915", 3, "\u0915\u0915\u094d\u0937\u093f", "\u0915\u094d\u0937\u093f"},
        {"\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd", 1, "\u05dc\u05e9\u05b8\u05c1\u05d5\u05b9\u05dd",
         "\u05e9\u05b8\u05c1\u05d5\u05b9\u05dd"},
        {"e\u0302\u0323x", 1, "xe\u0302\u0323", "e\u0302\u0323"},
    };
    std::string text;
    for (const Case& c : cases) text += c.text + "|\n";
    Session t(text, "|");
    for (int r = 0; r < 4; r++) {
        const Case& c = cases[r];
        t.keys("\x06"); // ^F
        EXPECT_EQ(pty_cursor(t.s), std::make_pair(r, c.first_columns)) << c.text;
        t.keys("\x14"); // ^T
        EXPECT_EQ(pty_row(t.s, r), c.transposed + "|") << c.text;
        t.keys("\x01\x04"); // ^A ^D
        EXPECT_EQ(pty_row(t.s, r), c.deleted + "|") << c.text;
        t.keys("\x0e\x01"); // the next line
    }
}

// A terminal that draws an emoji sequence as its parts (libvterm gives this family six columns)
// still shows what follows it where the editor counted: the sequence takes its two columns and
// whatever it drew over beyond them is drawn again.
TEST(Utf8Terminal, EmojiSequencesKeepTheRestOfTheRowInPlace) {
    const std::string family = "\U0001F468\u200d\U0001F469\u200d\U0001F467";
    Session t(family + "|ab\n", "|ab");
    EXPECT_EQ(pty_cell(t.s, 0, 2).text, "|") << pty_dump(t.s);
    EXPECT_EQ(pty_cell(t.s, 0, 3).text, "a");
    EXPECT_EQ(pty_cell(t.s, 0, 4).text, "b");
    EXPECT_EQ(pty_cell(t.s, 0, 5).text, " ");
    EXPECT_EQ(pty_cell(t.s, 0, 7).text, " ");
    t.keys("\x06x"); // ^F x: after the whole sequence
    pty_settle(t.s);
    EXPECT_EQ(pty_cell(t.s, 0, 2).text, "x");
    EXPECT_EQ(pty_cell(t.s, 0, 3).text, "|");
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 3));
    t.keys("\x01y"); // ^A y: the sequence is drawn again one column on
    pty_settle(t.s);
    EXPECT_EQ(pty_cell(t.s, 0, 3).text, "x");
    EXPECT_EQ(pty_cell(t.s, 0, 4).text, "|");
    EXPECT_EQ(pty_cell(t.s, 0, 7).text, " ");
}

} // namespace
