// Colour as a user sees it: a C file's tokens in their attributes, a comment opened far above
// the window, typing that opens a comment, the match a search lands on until the next key, and
// with syntax-colouring off the display exactly as without colour. The virtual terminal shows
// colours when TARN_HEADLESS_COLOURS says it has them.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

RunOptions coloured(const std::string& name, const std::string& text) {
    RunOptions o;
    o.files = {{name, text}};
    o.args = {name};
    o.env = {{"TARN_HEADLESS_COLOURS", "256"}};
    return o;
}

// The attribute words of row r from column from, n of them, as hexadecimal pairs.
std::string words(const RunResult& r, int row, int from, int n) {
    std::string s;
    char hex[8];
    for (int c = from; c < from + n; c++) {
        std::snprintf(hex, sizeof hex, "%02x", r.attrs[row][c]);
        s += std::string(hex) + (c + 1 < from + n ? " " : "");
    }
    return s;
}

// Every row's attribute words, to compare two displays.
std::vector<std::vector<std::uint16_t>> text_rows(const RunResult& r) {
    return {r.attrs.begin(), r.attrs.begin() + r.rows - 2};
}

const char* const HELLO =
    "#include <stdio.h>\n"
    "/* greet */\n"
    "int main(void) {\n"
    "    return printf(\"hi\\n\") > 0 ? 0 : 1;\n"
    "}\n";

TEST(Colour, ACFileShowsItsTokensInTheirAttributes) {
    RunResult r = run_tarn("", coloured("hello.c", HELLO));
    EXPECT_NE(r.row(r.rows - 2).find("(C)"), std::string::npos) << r.row(r.rows - 2);
    EXPECT_EQ(words(r, 0, 0, 10), "0d 0d 0d 0d 0d 0d 0d 0d 0d 04"); // directive, then <stdio.h>
    EXPECT_EQ(words(r, 1, 0, 3), "02 02 02");                      // comment
    // A blank after a token keeps its colour, which costs the terminal nothing.
    EXPECT_EQ(words(r, 2, 0, 5), "03 03 03 03 0c");                // type, then the function name
    EXPECT_EQ(words(r, 3, 0, 11), "07 07 07 07 09 09 09 09 09 09 09"); // indentation, return
    EXPECT_EQ(words(r, 3, 18, 6), "04 04 04 04 04 04");            // "hi\n"
    EXPECT_EQ(words(r, 3, 28, 1), "05");                           // 0
}

TEST(Colour, SwitchedOffTheDisplayIsThatOfATerminalWithoutColours) {
    std::string text = HELLO;
    RunOptions on = coloured("hello.c", text);
    on.files.push_back({"tarn.rc", "set syntax-colouring off\n"});
    RunOptions plain = on;
    plain.env.clear();
    for (const char* keys : {"", "^N^N^F^Fx^Sprintf\r", "ESC >^P^P/*"}) {
        RunResult a = run_tarn(keys, on), b = run_tarn(keys, plain);
        EXPECT_EQ(std::vector<std::string>(a.screen.begin(), a.screen.end() - 2),
                  std::vector<std::string>(b.screen.begin(), b.screen.end() - 2)) << keys;
        EXPECT_EQ(a.attrs, b.attrs) << keys;
        EXPECT_EQ(a.counts["bytes"].total, b.counts["bytes"].total) << keys;
        EXPECT_EQ(a.counts["attributes"].total, b.counts["attributes"].total) << keys;
        EXPECT_EQ(a.counts["moves"].total, b.counts["moves"].total) << keys;
    }
    // Switched on again, the colours come back.
    RunResult r = run_tarn("^N^N^Fx ESC xset\rsyntax-colouring\ron\r", on);
    EXPECT_EQ(words(r, 1, 0, 3), "02 02 02");
}

// A file whose comment opens on line 1 and closes on line 3000 of 6000.
std::string long_comment() {
    std::string text = "/* opened here\n";
    for (int i = 2; i <= 6000; i++) text += i == 3000 ? "closed */ int x;\n" : "int y" + std::to_string(i) + ";\n";
    return text;
}

TEST(Colour, ACommentOpenedFarAboveColoursTheWindowWhereverItGoes) {
    RunOptions o = coloured("long.c", long_comment());
    RunResult r = run_tarn("ESC xgoto-line\r2500\r", o);
    for (int row = 0; row < r.rows - 2; row++) EXPECT_EQ(r.attrs[row][0], 0x02) << row;
    r = run_tarn("ESC >", o);
    for (int row = 0; row < r.rows - 2; row++) {
        if (r.row(row).rfind("int", 0) == 0) {
            EXPECT_EQ(r.attrs[row][0], 0x03) << row;
        }
    }
    r = run_tarn("ESC xgoto-line\r3000\r", o);
    int at = r.cursor_row;
    EXPECT_EQ(words(r, at, 0, 11), "02 02 02 02 02 02 02 02 02 02 03"); // "closed */", then code
    EXPECT_EQ(r.attrs[at - 1][0], 0x02);
    EXPECT_EQ(r.attrs[at + 1][0], 0x03);
}

// Colouring after edits, kept from pass to pass, must be what a fresh start shows.
TEST(Colour, EditsRecolourWhatTheyChangeAsAFreshStartWould) {
    const std::string text = "int a;\nint b;\nint c;\nint d;\nint e;\n";
    for (const char* keys : {"^N/*", "^N/*^N^N^N*/", "^N/*^P^Pint x;\r^N^N^D^D", "^N\"\\\\",
                             "ESC >/* x\r*/ int z;", "ESC >^P^E /*\r"}) {
        RunOptions o = coloured("e.c", text);
        RunResult edited = run_tarn(std::string(keys) + "^X^S", o);
        RunOptions again = coloured("e.c", edited.files["e.c"]);
        RunResult fresh = run_tarn("", again);
        EXPECT_EQ(text_rows(edited), text_rows(fresh)) << keys;
    }
}

// A line of many kilobytes in a language of a syntax file, strings with escaped quotes all
// along it, edited in its middle and at its end: the lines below it come out as a fresh start
// colours them (the long line itself is drawn in the text attribute).
TEST(Colour, EditsInALongLineRecolourTheLinesBelowAsAFreshStartWould) {
    std::string line;
    for (int i = 0; i < 8000; i++) line += i == 4000 ? "MID " : "ab \"c\\\"d\" ";
    const std::string big = "syntax big\nfiles *.big\ncomment /* */\nstring \" multi\nkeywords int\n";
    auto below = [](const RunResult& r) {
        return std::vector<std::vector<std::uint16_t>>(r.attrs.begin() + 1, r.attrs.begin() + r.rows - 2);
    };
    for (const char* keys : {"^E/*", "^E\"", "^SMID\r/*", "^SMID\r/*^E*/", "^E/*^RMID\r\"", "^E\"^A^D"}) {
        RunOptions o = coloured("a.big", line + "\nint below;\nint more;\n");
        o.files.push_back({"tarn.syntax", big});
        // The screen before a save, which writes the line back and so lexes it afresh.
        RunResult edited = run_tarn(keys, o);
        RunOptions again = coloured("a.big", run_tarn(std::string(keys) + "^X^S", o).files["a.big"]);
        again.files.push_back({"tarn.syntax", big});
        EXPECT_EQ(below(edited), below(run_tarn("", again))) << keys;
    }
}

TEST(Colour, TheMatchASearchLandsOnIsShownUntilTheNextKey) {
    RunOptions o = coloured("t.txt", "one two one\nthree one\n");
    RunResult r = run_tarn("ESC xsearch-forward\rtwo\r", o);
    EXPECT_EQ(words(r, 0, 3, 5), "07 60 60 60 07");
    r = run_tarn("ESC xsearch-forward\rtwo\r^F", o);
    EXPECT_EQ(words(r, 0, 3, 5), "07 07 07 07 07");
    // An incremental search shows the other matches in the window too.
    r = run_tarn("ESC xi-search-forward\rone", o);
    EXPECT_EQ(words(r, 0, 0, 3) + " " + words(r, 0, 8, 3) + " " + words(r, 1, 6, 3),
              "60 60 60 30 30 30 30 30 30");
    o.files.push_back({"tarn.rc", "set highlight-matches off\n"});
    r = run_tarn("ESC xsearch-forward\rtwo\r", o);
    EXPECT_EQ(words(r, 0, 3, 5), "07 07 07 07 07");
}

TEST(Colour, FindTagAndQueryReplaceShowTheirMatches) {
    RunOptions o = coloured("prog.c", "int x;\nmain()\n{\n}\n");
    o.args.clear();
    o.files.push_back({"tags", "main\tprog.c\t/^main()$/\n"});
    RunResult r = run_tarn("^Xtmain\r", o);
    ASSERT_EQ(r.buffer().name, "prog.c");
    EXPECT_EQ(words(r, 1, 0, 7), "60 60 60 60 60 60 07"); // the tag's line as its pattern found it
    // Query-replace: the match it asks about, and the others in the window.
    r = run_tarn("ESC xquery-replace-string\rint\rlong\r", coloured("q.c", "int a;\nint b;\n"));
    EXPECT_EQ(words(r, 0, 0, 3) + " " + words(r, 1, 0, 3), "60 60 60 30 30 30");
}

TEST(Colour, SyntaxFilesChooseByFileNameOrFirstLineAndTheHomeOnesComeFirst) {
    RunResult r = run_tarn("", coloured("a.py", "def f():\n    return None  # done\n"));
    EXPECT_EQ(words(r, 0, 0, 5), "09 09 09 09 0c"); // def, then the name it defines
    EXPECT_EQ(words(r, 1, 11, 4), "05 05 05 05");   // None
    EXPECT_EQ(words(r, 1, 17, 2), "02 02");         // the comment
    r = run_tarn("", coloured("run", "#!/bin/sh\nif true; then :; fi\n"));
    EXPECT_EQ(words(r, 1, 0, 2), "09 09");
    // A definition of the user's own, and a line the format does not know.
    RunOptions o = coloured("notes.todo", "DONE write it\nTODO test it\n");
    o.files.push_back({"tarn.syntax", "syntax todo\nfiles *.todo\nline TODO keyword\nnonsense here\n"});
    r = run_tarn("", o);
    EXPECT_EQ(words(r, 0, 0, 1) + " " + words(r, 1, 0, 4), "07 09 09 09 09");
    EXPECT_EQ(r.message, "[tarn.syntax:4: not a line of a syntax file]");
    // A string over lines, and whole lines by their first characters.
    r = run_tarn("", coloured("b.py", "x = \"\"\"one\ntwo\"\"\" # c\n"));
    EXPECT_EQ(words(r, 1, 0, 8), "04 04 04 04 04 04 04 02");
    r = run_tarn("", coloured("c.diff", "@@ -1 +1 @@\n-old\n+new\n context\n"));
    EXPECT_EQ(words(r, 0, 0, 1) + " " + words(r, 1, 0, 1) + " " + words(r, 2, 0, 1) + " " + words(r, 3, 1, 1),
              "0d 04 02 07");
}

TEST(Colour, ColoursFollowTheTextIntoNumberedAndSidewaysScrolledRows) {
    const std::string text = "int x; /* " + std::string(100, 'c') + " */ int y;\nint z;\n";
    RunResult r = run_tarn("ESC xnumber-lines-in-window\r", coloured("w.c", text));
    EXPECT_EQ(r.row(1).substr(0, 14), "     2  int z;");
    EXPECT_EQ(words(r, 1, 0, 11), "07 07 07 07 07 07 07 07 03 03 03"); // the number plain, then int
    EXPECT_EQ(words(r, 0, 78, 2), "02 07");                             // "!" ends the row in its cell
    r = run_tarn("^E", coloured("w.c", text)); // the row scrolls sideways to its end
    const std::string row = r.row(0);
    const std::size_t y = row.find("int y;");
    ASSERT_NE(y, std::string::npos) << row;
    EXPECT_EQ(words(r, 0, 0, 2), "07 02"); // the scroll mark, then the comment
    EXPECT_EQ(words(r, 0, static_cast<int>(y) - 3, 4), "02 02 02 03");
}

TEST(Colour, TheRegionIsShownWhileTheMouseDragsIt) {
    RunOptions o = coloured("t.txt", "abcdef\nghijkl\n");
    const std::string drag = "ESC xset\rmouse\ron\r{mouse left press 0 1}{mouse left drag 1 2}";
    RunResult r = run_tarn(drag, o);
    EXPECT_EQ(words(r, 0, 0, 7) + " " + words(r, 1, 0, 3), "07 17 17 17 17 17 07 17 17 07");
    r = run_tarn(drag + "{mouse left release 1 2}", o);
    EXPECT_EQ(words(r, 0, 1, 2), "17 07"); // released: the mark alone, as ever
}

} // namespace
