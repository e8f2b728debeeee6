// Bracketed paste, the mouse, the title, the Delete key and terminfo's padding in a real
// terminal: the modes the editor sets and gives back, on every way out, and what pasted text
// and mouse reports do.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_terminal.h"
#include "e2e/tarn_fixture.h"

namespace {

const std::string PASTE_START = "\x1b[200~", PASTE_END = "\x1b[201~";
// xterm's title stack, with or without the parameter that says which titles
const std::string TITLE_PUSH = "\x1b[22;", TITLE_POP = "\x1b[23;";

// Whether the last of the two sequences the editor sent is on (the other one, or neither, is
// off): how a terminal ends up after the editor is gone.
bool left_on(const std::string& received, const std::string& on, const std::string& off) {
    std::size_t last_on = received.rfind(on), last_off = received.rfind(off);
    return last_on != std::string::npos && (last_off == std::string::npos || last_off < last_on);
}

std::string file_text(const PtySession& s, const std::string& name) {
    std::ifstream in(s.root + "/home/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PasteAndMouse, APastedCBlockComesOutByteForByteWithAutoIndentAndFillOn) {
    Tarn t(with_file("p.c", ""), "p.c");
    t.keys("\x1bxauto-indent-mode\r\x1bxauto-fill-mode\r\x1bxset\rright-margin\r20\r");
    const std::string block = "int main(void)\n{\n\tif (argc > 1) {\n\t\tputs(\"a line longer than the margin\");\n"
                              "\t}\n    return 0;\n}\n";
    std::string as_sent = block;
    for (char& c : as_sent)
        if (c == '\n') c = '\r'; // as terminals send line breaks in a paste
    // The markers and the text arrive in pieces, the end marker cut in two. The editor shows
    // nothing until the paste ends, so the pieces go without waiting for an answer.
    for (const std::string& piece : {PASTE_START + as_sent.substr(0, 20), as_sent.substr(20) + "\x1b[20"}) {
        pty_send(t.s, piece);
        pty_pump(t.s, 50);
    }
    t.keys("1~\x18\x13"); // the rest of the marker, then ^X ^S
    ASSERT_TRUE(pty_wait_for(t.s, "7 lines")) << pty_dump(t.s);
    EXPECT_EQ(file_text(t.s, "p.c"), block);
}

TEST(PasteAndMouse, AnUnterminatedPasteEndsAfterATimeOutAndKeepsWhatArrived) {
    Tarn t({}, "Main");
    pty_send(t.s, PASTE_START + "kept");
    ASSERT_TRUE(pty_wait_for(t.s, "kept", 10000)) << pty_dump(t.s);
    t.keys("\x05!"); // typing works again: ^E and a character
    EXPECT_EQ(pty_row(t.s, 0), "kept!");
}

TEST(PasteAndMouse, ModesAreSetAndGivenBackOnExitAndOnTheCrashPath) {
    for (int how : {0, SIGSEGV, SIGTERM}) {
        Tarn t({}, "Main");
        EXPECT_TRUE(left_on(t.s.received, "\x1b[?2004h", "\x1b[?2004l")) << how;
        EXPECT_EQ(t.s.title, "Tarn: Main") << how;
        EXPECT_EQ(t.s.mouse, 0) << how; // off by default: the terminal's own selection works
        t.keys("\x1bxset\rmouse\ron\r");
        EXPECT_NE(t.s.mouse, 0) << how;
        EXPECT_TRUE(left_on(t.s.received, "\x1b[?1006h", "\x1b[?1006l")) << how;
        if (how == 0) t.keys("\x18\x03");
        else kill(t.s.pid, how);
        ASSERT_TRUE(pty_wait_exit(t.s)) << how;
        EXPECT_FALSE(left_on(t.s.received, "\x1b[?2004h", "\x1b[?2004l")) << how;
        EXPECT_EQ(t.s.mouse, 0) << how;
        EXPECT_FALSE(t.s.altscreen) << how;
        // The title pushed at set-up (by the editor or by smcup) is popped: the terminal
        // shows its old one again.
        EXPECT_TRUE(left_on(t.s.received, TITLE_POP, TITLE_PUSH)) << how;
        EXPECT_TRUE(modes_equal(pty_modes(t.s), t.s.modes_before)) << how;
    }
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// A stop from outside gives nothing back, a Ctrl-Z gives everything back: either way the exit's
// one pop of the title stack finds the title the terminal had before. tmux's terminfo has a
// status line and an smcup that pushes nothing, so there the editor pushes and pops itself.
TEST(PasteAndMouse, TitlePushesAndPopsPairUpOverStops) {
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        PtyOptions o;
        o.env = {{"TERM", term}};
        Tarn t(o, "Main");
        kill(t.s.pid, SIGSTOP);
        pty_settle(t.s, 100);
        kill(t.s.pid, SIGCONT);
        pty_settle(t.s, 300);
        kill(t.s.pid, SIGTSTP);
        pty_settle(t.s, 300);
        kill(t.s.pid, SIGCONT);
        pty_settle(t.s, 300);
        t.keys("\x18\x03");
        ASSERT_TRUE(pty_wait_exit(t.s)) << pty_dump(t.s);
        EXPECT_GE(count_of(t.s.received, TITLE_PUSH), 2u) << term;
        EXPECT_EQ(count_of(t.s.received, TITLE_PUSH), count_of(t.s.received, TITLE_POP)) << term;
        EXPECT_FALSE(left_on(t.s.received, "\x1b[?2004h", "\x1b[?2004l")) << term;
    }
}

TEST(PasteAndMouse, UnderTmuxTheOldTitleIsPushedBeforeTheEditorsAndPoppedAfterIt) {
    PtyOptions o;
    o.env = {{"TERM", "tmux-256color"}};
    Tarn t(o, "Main");
    const std::string shown = "\x1b]0;Tarn: Main\a"; // tmux's status line is its pane title
    const std::string& sent = t.s.received;
    std::size_t push = sent.find(TITLE_PUSH);
    ASSERT_NE(push, std::string::npos) << sent;
    EXPECT_LT(push, sent.find(shown));
    t.keys("\x18\x03");
    ASSERT_TRUE(pty_wait_exit(t.s)) << pty_dump(t.s);
    EXPECT_TRUE(left_on(sent, TITLE_POP, shown));
    EXPECT_TRUE(left_on(sent, TITLE_POP, TITLE_PUSH));
    EXPECT_EQ(sent.find("\x1b]0;\a"), std::string::npos); // the title is never emptied
}

TEST(PasteAndMouse, PushShellGivesThePasteModeBackAndTakesItAgain) {
    PtyOptions o;
    o.env = {{"SHELL", "/bin/true"}};
    Tarn t(o, "Main");
    std::size_t before = t.s.received.size();
    t.keys("\x1bxpush-shell\r");
    pty_settle(t.s, 300);
    std::string lent = t.s.received.substr(before);
    std::size_t off = lent.find("\x1b[?2004l"), on = lent.rfind("\x1b[?2004h");
    EXPECT_NE(off, std::string::npos);
    EXPECT_NE(on, std::string::npos);
    EXPECT_LT(off, on);
}

TEST(PasteAndMouse, AClickMovesPointOnlyWhenTheMouseIsOn) {
    Tarn t(with_file("m.txt", numbered_lines(10)), "line 1");
    const std::string click = "\x1b[<0;5;3M\x1b[<0;5;3m"; // column 5, row 3, 1-based
    t.keys(click + "\x1b[<64;1;1M");
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 0)) << pty_dump(t.s);
    EXPECT_EQ(pty_row(t.s, 0), "line 1"); // nothing of the reports became text
    t.keys("\x1bxset\rmouse\ron\r" + click);
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(2, 4)) << pty_dump(t.s);
    t.keys("\x1b[3~"); // Delete: forward, the blank under the cursor goes
    EXPECT_EQ(pty_row(t.s, 2), "line3") << pty_dump(t.s);
}

TEST(PasteAndMouse, PaddingOfTerminfoNeverReachesTheScreen) {
    PtyOptions o = with_file("v.txt", numbered_lines(30));
    o.env = {{"TERM", "vt100"}};
    Tarn t(o, "line 1");
    t.keys("\x16\x0b\x1bv"); // a page down, a kill, a page up: moves, clears and scrolls
    EXPECT_EQ(t.s.received.find("$<"), std::string::npos);
    for (int r = 0; r < t.s.rows; r++) EXPECT_EQ(pty_row(t.s, r).find("$<"), std::string::npos) << pty_dump(t.s);
    EXPECT_EQ(t.s.title, ""); // a vt100 has no title
}

} // namespace
