// Prompting in the message line: cancelling, failures while the reply is edited, the refusal
// of a second prompt, ^R and the reply history, yes-or-no questions, file-name defaults and
// $NAME expansion, and the sideways scrolling of a long reply.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

TEST(Prompt, AbortCharCancelsTheAskingCommand) {
    for (const char* ask : {"ESC x", "ESC xfor", "^X^F", "^X^Fa", "ESC xbind-to-key\r"}) {
        RunResult r = run_tarn(std::string(ask) + "^Gxy");
        EXPECT_EQ(r.message, "[Aborted]") << ask;
        EXPECT_EQ(r.buffer().name, "Main") << ask;
        EXPECT_EQ(r.buffer().text(), "xy") << ask; // the keys after ^G edit Main again
        EXPECT_GT(r.counts["beeps"].total, 0) << ask;
    }
}

TEST(Prompt, FailingCommandLeavesThePromptOpen) {
    // ^D on an empty reply fails; the prompt is redrawn and the reply goes on.
    EXPECT_EQ(run_tarn("abc def^AESC x^Dforward-w\r").buffer().point_char, 3);
    EXPECT_EQ(run_tarn("ESC x^D").message, ": ");
}

TEST(Prompt, SecondPromptIsRefused) {
    // ESC X inside the reply would ask again: refused, and the first prompt carries on.
    RunResult r = run_tarn("abc def^AESC xforward-ESC xw\r");
    EXPECT_EQ(r.buffer().point_char, 3);
    EXPECT_EQ(r.buffer().name, "Main");
}

TEST(Prompt, EditingCommandsWorkOnTheReply) {
    EXPECT_EQ(run_tarn("ESC xbackward-wordXX^B^B^D^D").message, ": backward-word");
    EXPECT_EQ(run_tarn("abc def^AESC xword^Aforward-\r").buffer().point_char, 3);
}

TEST(Prompt, ControlRInsertsTheDefault) {
    // The previous command chosen by name is the default of the next ESC X.
    EXPECT_EQ(run_tarn("aaa bbb ccc^AESC xforward-word\rESC x^R\r").buffer().point_char, 7);
    RunResult none = run_tarn("ESC x^R");
    EXPECT_EQ(none.message, ": ");
    EXPECT_GT(none.counts["beeps"].total, 0);
}

TEST(Prompt, HistoryHoldsTheCommandLineFileNames) {
    RunOptions o;
    o.args = {"a.c", "b.c", "c.c"};
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"ESC x^P", ": a.c"}, // up from a.c lands on the reply line, so a.c again
        {"ESC x^N", ": b.c"},
        {"ESC x^N^N^N", ": c.c"}, // stops at the end
        {"ESC x^N^P", ": a.c"},
        {"ESC xzz^N", ": b.c"},   // the recalled line replaces what was typed
        {"ESC xESC 2^N", ": c.c"}, // an argument typed in the reply counts the lines
    };
    for (const auto& c : cases) EXPECT_EQ(run_tarn(c.keys, o).message, c.message) << c.keys;
}

TEST(YesNo, TypedWord) {
    const struct {
        const char* answer;
        bool exits;
    } cases[] = {
        {"y\r", true}, {"YE\r", true}, {"yes\r", true}, {"n\r", false}, {"No\r", false},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn(std::string("abc^X^C") + c.answer);
        EXPECT_EQ(!r.exhausted, c.exits) << c.answer;
    }
    // Four letters that begin with yes: refused with the bell, and the question comes back.
    RunResult refused = run_tarn("abc^X^Cyess\r");
    EXPECT_TRUE(refused.exhausted);
    EXPECT_EQ(refused.message, "Some buffers haven't been saved; leave anyway? ");
    EXPECT_GT(refused.counts["beeps"].total, 0);
    EXPECT_EQ(run_tarn("abc^X^Cyess\ry\r").exhausted, false);
    EXPECT_EQ(run_tarn("abc^X^C\r").message, "[No default]");
}

TEST(YesNo, OneKey) {
    const std::string on = "ESC xset\rone-key-confirmation\ron\r";
    EXPECT_FALSE(run_tarn(on + "abc^X^Cy").exhausted);
    EXPECT_FALSE(run_tarn(on + "abc^X^CY").exhausted);
    EXPECT_TRUE(run_tarn(on + "abc^X^Cn").exhausted);
    RunOptions log;
    log.args = {"-D", "debug.log"};
    RunResult other = run_tarn(on + "abc^X^Cx", log);
    EXPECT_NE(other.files["debug.log"].find(
                  "\"Some buffers haven't been saved; leave anyway? [Type Y or N]\""),
              std::string::npos);
    EXPECT_TRUE(other.exhausted); // asked again
    EXPECT_FALSE(run_tarn(on + "abc^X^Cx{wait}y").exhausted);
}

TEST(FilePrompt, DollarNamesExpandBeforeTheNameIsMadeAbsolute) {
    RunOptions o;
    o.env = {{"TARN_SUB", "sub"}};
    o.files = {{"sub/x", "hello\n"}};
    RunResult r = run_tarn("^X^F$TARN_SUB/x\r", o);
    ASSERT_GE(r.buffer().file_name.size(), 6u);
    EXPECT_EQ(r.buffer().file_name.substr(r.buffer().file_name.size() - 6), "/sub/x");
    EXPECT_EQ(r.buffer().lines.at(0), "hello");
    // An undefined name stays as it was typed.
    EXPECT_NE(run_tarn("^X^F$TARN_NOT_SET/x ").message.find("$TARN_NOT_SET/x"),
              std::string::npos);
}

TEST(FilePrompt, EmptyReplyWithoutDefault) {
    EXPECT_EQ(run_tarn("^X^F\r").message, "[No default file name]");
    // pushd offers an empty default: an empty reply is an empty name, which swaps the stack.
    RunOptions o;
    o.files = {{"sub/x", ""}};
    std::string swapped = run_tarn("ESC xpushd\rsub\rESC xpushd\r\r", o).message;
    EXPECT_EQ(swapped.rfind(": pushd /", 0), 0u) << swapped; // home back on top
    EXPECT_NE(swapped.find("sub"), std::string::npos) << swapped;
}

TEST(FilePrompt, DefaultIsShownShortAndInsertedByControlR) {
    RunOptions o;
    o.args = {"dir/f.txt"};
    o.files = {{"dir/f.txt", "x\n"}};
    // write-file offers the buffer's file name, relative to the current directory.
    RunResult r = run_tarn("ESC xwrite-file\r", o);
    EXPECT_EQ(r.message, ": write-file (default dir/f.txt) ");
    EXPECT_EQ(run_tarn("ESC xwrite-file\r^R", o).message,
              ": write-file (default dir/f.txt) dir/f.txt");
    // On a narrow screen the default text would take half of it: it is left out.
    o.cols = 60;
    EXPECT_EQ(run_tarn("ESC xwrite-file\r^R", o).message, ": write-file dir/f.txt");
}

TEST(PromptLayout, LongReplyScrollsSideways) {
    // ": " then 100 characters on 80 columns: the view jumped at 76 and again at 96
    // characters, 41 are hidden behind "!", and the cursor sits after the last one.
    RunResult r = run_tarn("ESC x" + std::string(100, 'a'));
    EXPECT_EQ(r.row(23), ": !" + std::string(59, 'a'));
    EXPECT_EQ(r.cursor_row, 23);
    EXPECT_EQ(r.cursor_col, 62);
    // Back to the start: everything shows from the beginning again.
    RunResult back = run_tarn("ESC x" + std::string(100, 'a') + "^A");
    EXPECT_EQ(back.row(23).substr(0, 4), ": aa");
    EXPECT_EQ(back.cursor_col, 2);
}

TEST(PromptLayout, LongPromptKeepsItsEnd) {
    // On 24 columns (w = 21) the prompt ": find-file " (12 characters, more than w / 2) loses
    // its first 12 - 10 + 1 = 3 characters once the reply reaches the edge.
    RunOptions o;
    o.cols = 24;
    RunResult r = run_tarn("^X^F" + std::string(11, 'b'), o);
    EXPECT_EQ(r.row(o.rows - 1), "!ind-file " + std::string(11, 'b'));
    EXPECT_EQ(r.cursor_col, 21);
}

} // namespace
