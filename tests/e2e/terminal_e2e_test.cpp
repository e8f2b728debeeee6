// What a person sees when tarn runs in a real terminal: libvterm decodes everything the editor
// writes to a pseudo-terminal, and the tests read its cells, colours and cursor, and the
// terminal's modes after the editor has gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "behaviour/runner.h"
#include "e2e/pty_terminal.h"

namespace {

// Starts tarn in a pseudo-terminal and waits for its first screen; ends it when done.
struct Tarn {
    PtySession s;
    explicit Tarn(const PtyOptions& o = {}, const std::string& first_text = "") {
        EXPECT_TRUE(pty_start(s, o));
        if (!first_text.empty()) {
            EXPECT_TRUE(pty_wait_for(s, first_text)) << pty_dump(s);
        }
        pty_settle(s);
    }
    ~Tarn() { pty_close(s); }
    void keys(const std::string& bytes) { pty_keys(s, bytes); }
    int mode_row() const { return s.rows - 2; }
};

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; i++) text += "line " + std::to_string(i) + (i < n ? "\n" : "");
    return text;
}

PtyOptions with_file(const std::string& name, const std::string& text) {
    PtyOptions o;
    o.files = {{name, text}};
    o.args = {name};
    return o;
}

bool modes_equal(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN];
}

TEST(Terminal, FirstScreenShowsTheWindowTheModeLineAndNothingInTheLastColumn) {
    Tarn t(with_file("a.txt", "first line\nsecond\n" + std::string(120, 'x')), "first line");
    EXPECT_TRUE(t.s.altscreen);
    EXPECT_EQ(pty_row(t.s, 0), "first line");
    EXPECT_EQ(pty_row(t.s, 1), "second");
    EXPECT_EQ(pty_row(t.s, 2), std::string(t.s.cols - 2, 'x') + "!"); // continued, last column free
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 0));
    // The mode line is reverse video (112 is the text colours swapped) up to the last column.
    for (int c = 0; c < t.s.cols - 1; c++) EXPECT_TRUE(pty_cell(t.s, t.mode_row(), c).reverse) << c;
    EXPECT_NE(pty_row(t.s, t.mode_row()).find("a.txt"), std::string::npos) << pty_dump(t.s);
    for (int r = 0; r < t.s.rows; r++) {
        PtyCell last = pty_cell(t.s, r, t.s.cols - 1);
        EXPECT_EQ(last.text, " ") << "row " << r;
        EXPECT_FALSE(last.reverse) << "row " << r;
        EXPECT_FALSE(pty_cell(t.s, r, 0).reverse && r != t.mode_row()) << "row " << r;
    }
    PtyCell text = pty_cell(t.s, 0, 0);
    EXPECT_EQ(text.fg, -1); // the terminal's own colours for text-attribute
    EXPECT_EQ(text.bg, -1);
}

TEST(Terminal, TypingAndMovingPutTheCursorWherePointIs) {
    Tarn t({}, "Main");
    t.keys("hello");
    EXPECT_EQ(pty_row(t.s, 0), "hello");
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 5));
    t.keys("\x1b[D\x1b[D"); // Left twice, CSI form
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 3));
    t.keys("\x1bOH"); // Home in keypad mode
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 0));
    t.keys("\x1bOF"); // End
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 5));
    t.keys("\r\xc3\xa9"); // é typed on a UTF-8 terminal is one code, shown as é again
    EXPECT_EQ(pty_row(t.s, 1), "\xc3\xa9");
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(1, 1));
}

TEST(Terminal, HighBytesShowAsCodePage437GlyphsOrSafely) {
    PtyOptions glyphs = with_file("g.txt", "\xb3\xdb\x82 \x9b" "2J after");
    glyphs.files.push_back({"tarn.rc", "set utf-8 off\n"});
    Tarn utf8(glyphs, "after");
    EXPECT_EQ(pty_row(utf8.s, 0), "\u2502\u2588\u00e9 \u00a2" "2J after");
    // Without UTF-8 a byte 0x9b would be an 8-bit CSI to the terminal: it is shown as "?".
    PtyOptions o = with_file("g.txt", "\x9b" "2J after\nnext");
    o.env = {{"LANG", "C"}};
    Tarn plain(o, "after");
    EXPECT_EQ(pty_row(plain.s, 0), "?2J after");
    EXPECT_EQ(pty_row(plain.s, 1), "next");
}

TEST(Terminal, SpecialKeysReachTheirDefaultBindings) {
    Tarn t(with_file("n.txt", numbered_lines(100)), "line 1");
    t.keys("\x1b[6~"); // PgDn
    EXPECT_NE(pty_row(t.s, 0), "line 1") << pty_dump(t.s);
    t.keys("\x1b[1;5F"); // Ctrl+End: end of the buffer
    auto [row, col] = pty_cursor(t.s);
    EXPECT_EQ(pty_row(t.s, row), "line 100") << pty_dump(t.s);
    EXPECT_EQ(col, 8);
    t.keys("\x1b[1;5H"); // Ctrl+Home: start of the buffer
    EXPECT_EQ(pty_row(t.s, 0), "line 1");
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 0));
    t.keys("\x1bx"); // Alt+x arrives as ESC x: a command name is asked for
    EXPECT_EQ(pty_cursor(t.s).first, t.s.rows - 1) << pty_dump(t.s);
    t.keys("\x07");
}

// Opening and closing a line moves the rows below it on the terminal (the scroll region):
// the window must show the right lines afterwards and the mode line must not move.
TEST(Terminal, OpeningAndClosingLinesScrollsOnlyTheWindow) {
    Tarn t(with_file("n.txt", numbered_lines(40)), "line 1");
    std::string mode = pty_row(t.s, t.mode_row());
    t.keys("\r");
    EXPECT_EQ(pty_row(t.s, 0), "");
    for (int r = 1; r < t.mode_row(); r++) EXPECT_EQ(pty_row(t.s, r), "line " + std::to_string(r)) << pty_dump(t.s);
    EXPECT_TRUE(pty_cell(t.s, t.mode_row(), 0).reverse);
    t.keys("\x7f"); // and back
    for (int r = 0; r < t.mode_row(); r++) EXPECT_EQ(pty_row(t.s, r), "line " + std::to_string(r + 1)) << pty_dump(t.s);
    EXPECT_EQ(pty_row(t.s, t.mode_row()).substr(0, 20), mode.substr(0, 20));
    EXPECT_EQ(pty_cursor(t.s), std::make_pair(0, 0));
}

TEST(Terminal, ColoursOfTextModeLineAndTheHighlightedMark) {
    Tarn t({}, "Main");
    t.keys("abc");
    t.keys(std::string("\0", 1) + "\x01"); // Ctrl+Space sets the mark at the end, ^A leaves it
    PtyCell mark = pty_cell(t.s, 0, 3);
    EXPECT_EQ(mark.fg, 7) << pty_dump(t.s); // 7 ^ 16: light grey on blue
    EXPECT_EQ(mark.bg, 4);
    EXPECT_EQ(pty_cell(t.s, 0, 2).bg, -1);
}

TEST(Terminal, AttributeVariablesGiveTheirAnsiColours) {
    Tarn t({}, "Main");
    // 30: yellow on blue for text (shown in the terminal's colours), 79: white on red.
    t.keys("\x1bxset\rtext-attribute\r30\r");
    t.keys("\x1bxset\rmode-line-attribute\r79\r");
    t.keys("ab");
    t.keys(std::string("\0", 1) + "\x01");
    PtyCell mode = pty_cell(t.s, t.mode_row(), 0);
    EXPECT_EQ(mode.fg, 15) << pty_dump(t.s); // bright white
    EXPECT_EQ(mode.bg, 1);                   // console red (bit 4) is ANSI red (1)
    EXPECT_FALSE(mode.reverse);
    EXPECT_EQ(pty_cell(t.s, 0, 0).fg, -1);
    PtyCell mark = pty_cell(t.s, 0, 2); // 30 ^ 16 = 14: bright yellow on black
    EXPECT_EQ(mark.fg, 11);
    EXPECT_EQ(mark.bg, 0);
}

TEST(Terminal, ResizingMovesTheModeAndMessageLines) {
    Tarn t({}, "Main");
    pty_resize(t.s, 30, 100);
    pty_settle(t.s, 300);
    EXPECT_TRUE(pty_cell(t.s, 28, 0).reverse) << pty_dump(t.s);
    EXPECT_TRUE(pty_cell(t.s, 28, 98).reverse);
    EXPECT_FALSE(pty_cell(t.s, 28, 99).reverse);
    EXPECT_FALSE(pty_cell(t.s, 22, 0).reverse);
    pty_resize(t.s, 10, 40);
    pty_settle(t.s, 300);
    EXPECT_TRUE(pty_cell(t.s, 8, 0).reverse) << pty_dump(t.s);
}

TEST(Terminal, ExitGivesTheTerminalBack) {
    Tarn t({}, "Main");
    t.keys("\x18\x03");
    ASSERT_TRUE(pty_wait_exit(t.s));
    EXPECT_EQ(t.s.exit_status, 0);
    EXPECT_FALSE(t.s.altscreen);
    EXPECT_TRUE(modes_equal(pty_modes(t.s), t.s.modes_before));
}

TEST(Terminal, CrashSignalsGiveTheTerminalBackAndKeepTheBuffers) {
    for (int sig : {SIGTERM, SIGSEGV}) {
        Tarn t({}, "Main");
        t.keys("unsaved");
        kill(t.s.pid, sig);
        ASSERT_TRUE(pty_wait_exit(t.s)) << sig;
        EXPECT_FALSE(t.s.altscreen) << sig;
        EXPECT_TRUE(modes_equal(pty_modes(t.s), t.s.modes_before)) << sig;
        EXPECT_TRUE(pty_wait_for(t.s, "tarn -r", 1000)) << sig << pty_dump(t.s);
        EXPECT_GE(pty_files(t.s, "tmp").size(), 2u) << sig; // the line store and recovery file
    }
}

TEST(Terminal, InterruptAsksOnTheMessageLine) {
    Tarn t({}, "Main");
    t.keys("unsaved");
    kill(t.s.pid, SIGINT);
    EXPECT_TRUE(pty_wait_for(t.s, "Fatal interrupt encountered. Abort?")) << pty_dump(t.s);
    t.keys("n");
    EXPECT_EQ(pty_row(t.s, t.s.rows - 1).find("Fatal"), std::string::npos) << pty_dump(t.s);
    t.keys("!");
    EXPECT_EQ(pty_row(t.s, 0), "unsaved!");
    kill(t.s.pid, SIGINT);
    EXPECT_TRUE(pty_wait_for(t.s, "Fatal interrupt encountered. Abort?"));
    pty_send(t.s, "y");
    ASSERT_TRUE(pty_wait_exit(t.s));
    EXPECT_FALSE(t.s.altscreen);
    EXPECT_TRUE(modes_equal(pty_modes(t.s), t.s.modes_before));
    EXPECT_GE(pty_files(t.s, "tmp").size(), 2u);
}

// A stop from outside cannot be caught; on SIGCONT the editor finds the terminal as a shell
// left it (cooked modes, another screen) and takes it back: raw mode, a full redraw.
TEST(Terminal, ContinuingAfterAStopRedrawsInRawMode) {
    Tarn t(with_file("a.txt", "some text"), "some text");
    kill(t.s.pid, SIGSTOP);
    pty_settle(t.s, 100);
    ASSERT_EQ(tcsetattr(t.s.slave, TCSANOW, &t.s.modes_before), 0);
    vterm_input_write_for_test(t.s, "\x1b[H\x1b[2Jshell was here");
    kill(t.s.pid, SIGCONT);
    EXPECT_TRUE(pty_wait_for(t.s, "some text")) << pty_dump(t.s);
    pty_settle(t.s);
    EXPECT_EQ(pty_row(t.s, 0), "some text") << pty_dump(t.s);
    EXPECT_EQ(pty_modes(t.s).c_lflag & (ICANON | ECHO), 0u);
    EXPECT_TRUE(pty_cell(t.s, t.mode_row(), 0).reverse);
}

TEST(Terminal, HangUpKeepsTheBuffers) {
    Tarn t({}, "Main");
    t.keys("unsaved");
    pty_hang_up(t.s);
    ASSERT_TRUE(pty_wait_exit(t.s));
    EXPECT_EQ(t.s.exit_status, 0);
    EXPECT_GE(pty_files(t.s, "tmp").size(), 2u);
}

TEST(Terminal, RefusesATerminalThatCannotPositionTheCursor) {
    PtyOptions o;
    o.env = {{"TERM", "dumb"}};
    Tarn t(o);
    ASSERT_TRUE(pty_wait_exit(t.s));
    EXPECT_EQ(t.s.exit_status, 1);
    EXPECT_NE(pty_row(t.s, 0).find("dumb"), std::string::npos) << pty_dump(t.s);
    EXPECT_EQ(pty_row(t.s, 1), "");
    EXPECT_TRUE(modes_equal(pty_modes(t.s), t.s.modes_before));
}

TEST(Terminal, UnknownTerminalTypesGetTheAnsiForms) {
    for (std::string term : {"no-such-terminal", ""}) {
        PtyOptions o = with_file("a.txt", "alpha\nbeta");
        o.env = {{"TERM", term}};
        Tarn t(o, "alpha");
        t.keys("\x1b[B!"); // Down, then a character
        EXPECT_EQ(pty_row(t.s, 1), "!beta") << term << pty_dump(t.s);
        EXPECT_TRUE(t.s.altscreen) << term;
        EXPECT_TRUE(pty_cell(t.s, t.mode_row(), 0).reverse) << term;
    }
}

TEST(Terminal, RefusesStandardInputThatIsNotATerminal) {
    std::string err = (std::filesystem::temp_directory_path() / ("tarn-e2e-stdin-" + std::to_string(getpid()))).string();
    std::string command = std::string("HOME=/nonexistent ") + TARN_BINARY + " </dev/null >/dev/null 2>" + err;
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    std::ifstream in(err);
    std::string line, more;
    std::getline(in, line);
    EXPECT_NE(line.find("not a terminal"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(in, more));
    std::filesystem::remove(err);
}

// The layer adds no hidden repaint: what one key costs on a real terminal is what the virtual
// terminal counts, plus the bytes of the escape sequences of the operations it counted.
TEST(Terminal, TrafficOfAKeyMatchesTheVirtualTerminal) {
    for (std::string key : {"x", "\x05", "\r"}) {
        Tarn t({}, "Main");
        t.keys("abc");
        long before = t.s.bytes_received;
        t.keys(key);
        long real = t.s.bytes_received - before;
        RunResult v = run_tarn("abc" + (key == "\x05" ? std::string("^E") : key == "\r" ? "\\r" : key));
        auto since = [&](const char* name) { return v.counts[name].since_last_key; };
        long escapes = since("moves") * 10 + since("attributes") * 12 + since("clear_eols") * 3 +
                       since("scrolls") * 40 + since("clear_screens") * 10;
        EXPECT_GE(real, since("bytes")) << int(key[0]);
        EXPECT_LE(real, since("bytes") + escapes) << int(key[0]);
        EXPECT_LT(real, 200) << int(key[0]);
    }
}

} // namespace
