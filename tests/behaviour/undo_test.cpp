// Undo and redo typed into the headless editor: what one change group holds, where point goes,
// the modified flag, the history's limit, and what forgets the history.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/text_cases.h"

namespace {

TEST(Undo, OneGroupPerCommandAndRunsOfTwentyCharacters) {
    expect_cases({
        // a run of typing is cut after 20 characters
        {"x", "abcdefghijklmnopqrstuvwxy^_", "abcdefghijklmnopqrstx", 0, 20},
        {"x", "abcdefghijklmnopqrstuvwxy^_^_", "x", 0, 0},
        // a motion ends the run; the count takes back that many groups
        {"xyz", "a^Fb^Fc^_", "axbyz", 0, 4},
        {"xyz", "a^Fb^Fc^U2^_", "axyz", 0, 2},
        // a negative count redoes
        {"xyz", "a^Fb^Fc^U2^_ESC -^_", "axbyz", 0, 2},
        // runs of deletions, forward and backward
        {"abcdef", "^D^D^D^_", "abcdef", 0, 0},
        {"abc", "^E^H^H^_", "abc", 0, 1},
        // a line break, and a kill followed by a yank, each on its own
        {"onetwo", "^F^F^F^M^_", "onetwo", 0, 3},
        {"abc\ndef", "^K^K^Y^_", "def", 0, 0},
        {"abc\ndef", "^K^K^Y^_^_^_", "abc\ndef", 0, 0},
        // a replace over many lines is one change
        {"a a\na\nb a", "ESC ra\rb\r^_", "a a\na\nb a", 0, 0},
        // a macro's whole replay is one change, repetitions included
        {"z", "^X(ab^M^X)ESC 3^Xe^_", "ab\nz", 1, 0},
        // an abbreviation's expansion undoes on its own, back to the word as typed
        {"z", "ESC xdefine-global-word-abbrev\rbtw\rby the way\rESC xword-abbrev-mode\rso btw ^_",
         "so btwz", 0, 4},
        // erase-buffer and insert-file are changes like any other
        {"abc", "ESC xerase-buffer\r\r^_", "abc", 0, 0},
    });
}

TEST(Undo, RedoPutsBackUntilTheNextChange) {
    expect_cases({
        {"z", "abc^_ESC _", "abcz", 0, 0},
        {"z", "ab^Mcd^_^_ESC _ESC _", "ab\ncdz", 1, 0},
        {"one\ntwo", "ESC rt\rT\r^_ESC _", "one\nTwo", 1, 0},
        // typing after an undo forgets what redo could have put back
        {"z", "abc^_dESC _", "dz", -1, -1},
    });
    RunResult r = edit("z", "abc^_dESC _");
    EXPECT_EQ(r.message, "[Nothing to redo]");
    EXPECT_EQ(edit("z", "^_").message, "[No further undo information]");
    EXPECT_EQ(edit("z", "a^_").message, "[Undo!]");
}

TEST(Undo, CommandsThatAskKeepTheirOwnUndo) {
    expect_cases({
        // query replace: its own ^U takes back the last replacement; undo takes back the rest
        {"a a a", "ESC qa\rb\r ^U!", "b b b", -1, -1},
        {"a a a", "ESC qa\rb\r ^U!^_", "a a a", 0, 0},
        // undo inside a reply edits the reply, back to its start and no further
        {"a", "ESC ra\rxyz^_b\r", "b", -1, -1},
        {"a", "ESC ra\rxy^_^_c\r", "c", -1, -1},
    });
}

TEST(Undo, ModifiedFlagFollowsTheSavedText) {
    struct Case {
        std::string keys;
        bool modified;
    };
    const Case cases[] = {
        {"abc^_", false},      {"abc^X^S^_", true},          {"abc^X^S^_ESC _", false},
        {"abc^X^Sd^_", false}, {"abc^X^Sd^_^_ESC _", false}, {"ESC ~abc^_", false},
        {"abc^_d", true},      {"^X^Ia.txt\r^_", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edit("z", c.keys).buffer().modified, c.modified) << c.keys;
}

TEST(Undo, LimitDropsTheOldestGroupsButKeepsTheLastWhole) {
    const std::string limit1 = "ESC xset\rundo-limit\r1\r";
    expect_cases({
        {"xyz", limit1 + "a^Fb^Fc^_^_^_", "axbyz", -1, -1},
        {"xyz", "ESC xset\rundo-limit\r2\ra^Fb^Fc^_^_^_", "axyz", -1, -1},
        // three lines replaced are three records: kept until the next change
        {"a\na\na", limit1 + "ESC ra\rb\r^_", "a\na\na", -1, -1},
        {"a\na\na", limit1 + "ESC ra\rb\rx^_^_", "b\nb\nb", -1, -1},
    });
    EXPECT_EQ(edit("xyz", limit1 + "a^Fb^Fc^_^_^_").message, "[No further undo information]");
    // 0 switches undo off; a change made meanwhile leaves nothing older to undo
    const std::string off = "ESC xset\rundo-limit\r0\r";
    const std::string on = "ESC xset\rundo-limit\r9\r";
    for (const std::string& keys : {"a^F" + off + "b^_", "a^F" + off + "b" + on + "^_"}) {
        RunResult r = edit("z", keys);
        EXPECT_EQ(r.message, "[No further undo information]") << keys;
    }
}

TEST(Undo, VisitingAgainForgetsAndReadOnlyRefuses) {
    RunResult r = edit("z", "abc^X^Va.txt\rn\r^_");
    EXPECT_EQ(r.buffer().text(), "z");
    EXPECT_EQ(r.message, "[No further undo information]");
    r = edit("z", "abcESC xread-only-mode\r^_");
    EXPECT_EQ(r.buffer().text(), "abcz");
    EXPECT_EQ(r.message, "[Buffer is read-only]");
}

TEST(Undo, OtherWindowsOnTheBufferStayValid) {
    // The other window's point is on a line that undo takes out again.
    RunResult r = edit("top", "^E^Mtwo^Mthree^X2^Xo^Xo^_^_^_^_^Xo");
    EXPECT_EQ(r.buffer().text(), "top");
    EXPECT_EQ(r.buffer().point_line, 0);
    EXPECT_EQ(r.row(0), "top");
}

} // namespace
