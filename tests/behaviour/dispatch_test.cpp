// Key dispatch end to end: unbound sequences, ^G after a prefix, the read-only refusal, mode
// commands with arguments, the binding commands, and the unwinding of nested command loops.
#include <gtest/gtest.h>

#include "behaviour/runner.h"

namespace {

TEST(Dispatch, UnboundSequencesAndAbortAfterPrefix) {
    struct Case {
        const char* keys;
        const char* message;
    };
    const Case cases[] = {
        {"^X^Z", "[^X ^Z unbound]"},    {"^G", "[^G unbound]"},        {"^X^G", "[Aborted]"},
        {"ESC ^X", "[ESC ^X unbound]"}, {"ESC xunbound\r", "unbound"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_tarn(c.keys).message, c.message) << c.keys;
}

TEST(Dispatch, UnboundKeyDropsTheArgument) {
    RunResult r = run_tarn("^U^Ca");
    EXPECT_EQ(r.buffer().text(), "a");
}

TEST(Dispatch, ReadOnlyRefusalAndMinorModeArguments) {
    struct Case {
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"ESC xread-only-mode\rab", ""},                                // toggled on
        {"ESC xread-only-mode\rESC xread-only-mode\rab", "ab"},         // and off again
        {"^U0ESC xread-only-mode\rab", "ab"},                           // 0 clears, even when off
        {"ESC 1ESC xread-only-mode\rESC 1ESC xread-only-mode\rab", ""}, // non-zero sets, twice
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_tarn(c.keys).buffer().text(), c.text) << c.keys;
    EXPECT_EQ(run_tarn("ESC xread-only-mode\ra").message, "[Buffer is read-only]");
}

// The mode line's mode names, with blanks however the terminal was sent them.
std::string modes(const RunResult& r) {
    std::string row = r.row(r.rows - 2);
    for (char& c : row)
        if (c == '\xff') c = ' ';
    std::size_t open = row.find('('), close = row.find(')');
    return open == std::string::npos || close == std::string::npos
               ? row
               : row.substr(open, close - open + 1);
}

TEST(Dispatch, ModeCommandsSetOnlyTheirOwnMode) {
    struct Case {
        const char* keys;
        const char* modes;
    };
    const Case cases[] = {
        {"ESC xauto-fill-mode\rESC xc-mode\r", "(C Fill)"}, // a major mode keeps the minor ones
        {"ESC xauto-fill-mode\rESC xauto-fill-mode\r", "(Text)"},
        {"ESC 5ESC xauto-fill-mode\rESC 5ESC xauto-fill-mode\r", "(Text Fill)"},
        {"^U0ESC xauto-fill-mode\r", "(Text)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modes(run_tarn(c.keys)), c.modes) << c.keys;
}

TEST(Binding, WithoutArgumentTheSequenceEndsAtTheFirstNonPrefixKey) {
    // ^X is a prefix and ^Z is not: "abc" after it is typed text, not part of the sequence.
    RunResult r = run_tarn("ESC xbind-to-key\rbeginning-of-line\r^X^Zabc^X^ZX");
    EXPECT_EQ(r.buffer().text(), "Xabc");
}

TEST(Binding, WithArgumentTheSequenceEndsAtReturn) {
    const char* bind = "^UESC xbind-to-key\rbeginning-of-line\rab\r";
    EXPECT_EQ(run_tarn(std::string(bind) + "xyabZ").buffer().text(), "Zxy");
    EXPECT_EQ(run_tarn(std::string(bind) + "ac").message, "[a c unbound]");
}

TEST(Binding, BindingUnboundRemovesTheBinding) {
    RunResult r = run_tarn("ESC xbind-to-key\runbound\r^X^B^X^B");
    EXPECT_EQ(r.message, "[^X ^B unbound]");
}

TEST(Binding, LocalCommandWinsButLocalPrefixDoesNotHideGlobalCommand) {
    EXPECT_EQ(run_tarn("ESC xlocal-bind-to-key\rbeginning-of-line\rqabqZ").buffer().text(), "Zab");
    EXPECT_EQ(run_tarn("^UESC xlocal-bind-to-key\rbeginning-of-line\rxy\raxy").buffer().text(),
              "axy");
}

TEST(Binding, KeymapsByNameAndQuotedKeys) {
    // ^Z becomes a second ESC; "\ESC" types the letters of the name.
    EXPECT_EQ(run_tarn("abcESC xbind-keymap-to-key\r\\ESC-map\r^Z^Z<X").buffer().text(), "Xabc");
    // With an argument '\' quotes the key after it, so '\' '^' Return binds '^' alone.
    EXPECT_EQ(run_tarn("^UESC xbind-to-key\rbeginning-of-line\r\\\\\\^\rab\\^X").buffer().text(),
              "Xab");
}

TEST(Binding, EmptySequenceIsRefused) {
    EXPECT_EQ(run_tarn("^UESC xbind-to-key\ryank\r\r").message, "can't bind empty key sequence");
}

TEST(RecursiveEdit, ExitReturnsToTheOuterLoopWithoutQuestions) {
    struct Case {
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"ESC xrecursive-edit\rabc^X^CZ", "Zabc"},               // point back at the mark
        {"ESC xrecursive-edit\rabc^U^X^CZ", "abcZ"},             // an argument keeps point
        {"ESC xrecursive-edit\rabESC xunbound\rc^X^CZ", "Zabc"}, // an abort stays inside
    };
    for (const Case& c : cases) {
        RunResult r = run_tarn(c.keys);
        EXPECT_TRUE(r.exhausted) << c.keys;
        EXPECT_EQ(r.buffer().text(), c.text) << c.keys;
    }
}

TEST(Exit, AsksOnlyAboutModifiedFileBuffers) {
    RunResult quiet = run_tarn("^X^C");
    EXPECT_FALSE(quiet.exhausted);
    EXPECT_EQ(quiet.exit_status, 0);
    RunResult asked = run_tarn("abc^X^C");
    EXPECT_TRUE(asked.exhausted);
    EXPECT_NE(asked.message.find("Some buffers haven't been saved; leave anyway? "),
              std::string::npos)
        << asked.message;
}

TEST(EditorCommands, ShellAndPauseGiveTheTerminalBack) {
    // The shell (standard input is /dev/null here) ends at once; the terminal is given back
    // for it and set up again after it.
    RunResult shell = run_tarn("ESC xpush-shell\r");
    EXPECT_EQ(shell.counts["restores"].total, 1) << shell.message;
    EXPECT_EQ(shell.counts["setups"].total - run_tarn("").counts["setups"].total, 1);
    EXPECT_EQ(run_tarn("ESC xpause-tarn\r").counts["suspends"].total, 1);
    EXPECT_EQ(run_tarn("ESC xversion\r").message.rfind("Tarn (", 0), 0u);
}

} // namespace
