// The case commands in the headless editor: words, regions and characters, where point ends,
// the code page 437 letters, and the refusal in a read-only buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

TEST(CaseCommands, Words) {
    expect_cases({
        {"abc def ghi", "ESC u", "ABC def ghi", 0, 3},
        {"abc def ghi", "^U2ESC u", "ABC DEF ghi", 0, 7},
        {"ABC DEF", "^EESC -ESC l", "ABC def", 0, 7},
        // digits and punctuation stay as they are
        {"ab1-c2 d", "^U2ESC u", "AB1-C2 d", 0, 6},
        {"hELLO wORLD again", "^U2ESC c", "Hello World again", 0, 11},
        // the apostrophe ends a word
        {"don't stop", "ESC c", "Don't stop", 0, 3},
        {"don't stop", "^U2ESC c", "Don'T stop", 0, 5},
        {"abc def", "^EESC -ESC c", "abc Def", 0, 7},
        {"abc\n  def", "^U5ESC c", "Abc\n  Def", 1, 5},
        // the letters of code page 437 that the case maps pair up change case; others do not
        {"\x84\x94\x81 \x8e\x99\x9a \xe1x", "ESC uESC lESC u", "\x8e\x99\x9a \x84\x94\x81 \xe1X", 0,
         10},
    });
}

TEST(CaseCommands, RegionsAndCharacters) {
    expect_cases({
        // the line end between point and mark is crossed; point stays where it was
        {"abc def\nghi jkl", "^F^@^N^FESC xcase-region-upper\r", "aBC DEF\nGHi jkl", 1, 2},
        {"ABC\nDEF", "^@^N^FESC xcase-region-lower\r", "abc\ndEF", 1, 1},
        {"ab\ncd", "^F^U3ESC xcase-character-capitalize\r", "aB\nCd", 1, 1},
        {"abc def", "^E^U-2ESC xcase-character-capitalize\r", "abc dEF", 0, 7},
        {"ab", "^U5ESC xcase-character-capitalize\r", "AB", 0, 2},
    });
    RunResult r = edit("abc", "ESC xcase-region-upper\r");
    EXPECT_EQ(r.message, "No mark.");
    EXPECT_EQ(r.buffer().text(), "abc");
}

TEST(CaseCommands, ChangeOnlyWhatIsThereToChange) {
    RunResult r = edit("ABC 123", "^U2ESC u");
    EXPECT_FALSE(r.buffer().modified);
    r = edit("abc", "ESC u");
    EXPECT_TRUE(r.buffer().modified);
    r = edit("abc", "ESC xread-only-mode\rESC u");
    EXPECT_EQ(r.buffer().text(), "abc");
    EXPECT_EQ(r.message, "[Buffer is read-only]");
}

} // namespace
