// Deleting, killing and yanking in the headless editor. The kill ring is observed by yanking
// its entries back: consecutive kills merge forward and backward, the seventeenth kill drops
// the oldest, and yank-pop walks the ring both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/text_cases.h"

namespace {

TEST(Kill, DeleteCharactersAndTheRing) {
    expect_cases({
        {"abcd", "^D", "bcd"},
        {"ab\ncd", "^E^D", "abcd"},
        {"abcd", "^E^H", "abc"},
        {"ab\ncd", "^N^H", "abcd"},
        // the Delete key of a terminal (255 83) deletes forward, Backspace (127) backward
        {"ab\ncd", "^N{#83}", "ab\nd"},
        {"ab\ncd", "^N^?", "abcd"},
        // a count above 1 kills; a single character never reaches the ring
        {"abcd", "^U3^D^E^Y", "dabc"},
        {"abcd", "^E^U3^H^A^Y", "bcda"},
        {"abcd", "^D^D^Y", "cd"},
        {"ab\ncd", "^E^U2^D^E^Y", "abd\nc"},
    });
    RunResult r = edit("abcd", "^D^Y");
    EXPECT_EQ(r.message, "[Nothing to yank!]");
}

TEST(Kill, ConsecutiveKillsBuildOneEntry) {
    expect_cases({
        // forward kills append
        {"one two three", "ESC dESC d^E^Y", " threeone two"},
        // a backward kill from the same place prepends
        {"one two three", "ESC fESC fESC dESC ^?^A^Y", "two threeone "},
        // kill-region with the mark before point, right after a kill, prepends too
        {"abc def", "^@ESC fESC d^W^Y", "abc def"},
        {"ab\ncd\nef", "^K^K^K^Y^Y", "ab\ncdab\ncd\nef"},
        // a command in between starts a new entry
        {"one two three", "ESC d^FESC d^E^Y", "  threetwo"},
    });
}

TEST(Kill, KillToEndOfLine) {
    expect_cases({
        {"abc\ndef", "^F^K", "a\ndef"},
        // the rest of the line is blank: the line break goes with it
        {"abc  \ndef", "^E^B^B^K", "abcdef"},
        {"abc\ndef", "^E^K", "abcdef"},
        // argument 0 kills back to the start of the line
        {"abcdef", "^E^B^B^U0^K", "ef"},
        // argument n kills to the start of the nth line below, or to the end of the buffer
        {"a\nb\nc", "^U2^K", "c"},
        {"a\nb\nc", "^U5^K", ""},
        {"a\nb\nc", "^N^N^F^U-1^K", "a\n"},
    });
    // On the last line at its end there is nothing to kill: the bell only.
    RunResult r = edit("abc", "^E^K");
    EXPECT_EQ(r.buffer().text(), "abc");
    EXPECT_GE(r.counts["beeps"].total, 1);
    EXPECT_FALSE(r.buffer().modified);
}

TEST(Kill, SeventeenKillsKeepTheNewestSixteen) {
    std::string text;
    std::string kills;
    for (int i = 1; i <= 17; i++) {
        text += "k" + std::to_string(i) + (i < 17 ? "\n" : "");
        kills += "^K^N";
    }
    std::string pops15;
    for (int i = 0; i < 15; i++) pops15 += "ESC y";
    // Fifteen steps back from k17 reach k2, the oldest left; one more wraps to k17.
    RunResult back = edit(text, kills + "^Y" + pops15);
    EXPECT_EQ(back.buffer().lines.back(), "k2");
    RunResult wrapped = edit(text, kills + "^Y" + pops15 + "ESC y");
    EXPECT_EQ(wrapped.buffer().lines.back(), "k17");
    // A negative argument steps the other way: from the newest to the oldest.
    RunResult forward = edit(text, kills + "^Y^U-ESC y");
    EXPECT_EQ(forward.buffer().lines.back(), "k2");
}

TEST(Kill, YankAndYankPop) {
    expect_cases({
        // yank-pop right after yank replaces the yanked text by the previous entry
        {"one two", "ESC d^FESC d^YESC y", " one"},
        {"a\nb\nc", "^K^K^N^K^A^YESC y", "b\na\n"},
    });
    // the mark is left at the start of the yanked text
    RunResult r = edit("xy", "ESC d^Y^X^X");
    EXPECT_EQ(r.buffer().text(), "xy");
    EXPECT_EQ(r.buffer().point_char, 0);
    RunResult first = edit("one two", "^@ESC d^FESC y");
    EXPECT_EQ(first.message, "Yank something first!");
    EXPECT_EQ(first.buffer().text(), " two");
}

TEST(Kill, CopyRegion) {
    RunResult copied = edit("abc def", "^@ESC fESC w");
    EXPECT_EQ(copied.buffer().text(), "abc def");
    EXPECT_FALSE(copied.buffer().modified);
    expect_cases({
        {"abc def", "^@ESC fESC w^E^Y", "abc defabc"},
        {"ab\ncd\nef", "^N^F^@^NESC w^A^Y", "ab\ncd\nd\neef"},
        // a kill after copy-region starts its own entry
        {"abc def", "^@ESC fESC wESC d^A^Y", " defabc"},
    });
}

TEST(Kill, WhiteSpaceAndBlankLines) {
    expect_cases({
        {"ab \t cd", "^U3^FESC \\\\", "abcd"},
        {"ab", "^FESC \\\\", "ab"},
        // from a blank line, the run of blank lines shrinks to one
        {"x\na\n\n\n\nb", "^N^N^N^X^O", "x\na\n\nb"},
        {"a\n\n\n\nb", "^N^N^X^O", "a\n\nb"},
        {"\n\n\nb", "^X^O", "\nb"},
        // after a non-blank line every blank line goes
        {"a\n\n\nb", "^E^X^O", "a\nb"},
        {"a  \n \t\n\nb", "^E^X^O", "a\nb"},
        {"a\n\n\n ", "^N^X^O", "a\n"},
        // not at the end of a blank rest of line: nothing happens
        {"ab\n\n\nc", "^X^O", "ab\n\n\nc"},
    });
    RunResult r = edit("x\na\n\n\n\nb", "^N^N^N^X^O");
    EXPECT_EQ(r.buffer().point_line, 2);
    EXPECT_EQ(r.buffer().point_char, 0);
}

TEST(Kill, LongJoinsAreRefused) {
    const std::string head(32000, 'x');
    const std::string tail(800, 'y');
    for (const std::string keys : {"^E^D", "^E^K", "^E^U2^D"}) {
        RunResult r = edit(head + "\n" + tail, keys, long_lines_off());
        EXPECT_EQ(r.message, "[line too long]") << keys;
        EXPECT_EQ(r.buffer().text(), head + "\n" + tail) << keys;
    }
    // Characters typed into the line and not yet stored survive the refusal.
    RunResult typed = edit(head + "\n" + tail, "^Ezz^D", long_lines_off());
    EXPECT_EQ(typed.message, "[line too long]");
    EXPECT_EQ(typed.buffer().text(), head + "zz\n" + tail);
    // A yank that would make the line too long leaves it alone.
    const std::string full(32767, 'x');
    RunResult yank = edit(full + "\nabc", "^N^K^P^E^Y", long_lines_off());
    EXPECT_EQ(yank.message, "[line too long]");
    EXPECT_EQ(yank.buffer().text(), full + "\n");
}

} // namespace
