// Programs run from the editor in a real terminal: the interrupt key typed while the editor
// waits for one (a shell command, an if line of a start-up file) stops that program, and the
// editor goes on as before; a terminal resized
// while the shell of push-shell had it is laid out anew when the editor takes it back.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tarn_fixture.h"

TEST(ProcessE2E, InterruptKeyStopsTheProgramTheEditorWaitsFor) {
    Tarn t(PtyOptions{}, "Main");
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    pty_send(s, "\x18!sleep 30\r"); // ^X ! sleep 30
    ASSERT_TRUE(pty_wait_for(s, "Starting up...")) << pty_dump(s);
    pty_settle(s, 500); // the program is running: a key typed before that is an editor key
    pty_send(s, "\x03");
    // SIGINT ends the shell: 128 + 2. The editor is not interrupted and asks nothing.
    EXPECT_TRUE(pty_wait_for(s, "[sleep 30: exited with 130]", 5000)) << pty_dump(s);
    pty_settle(s);
    EXPECT_EQ(pty_dump(s).find("Fatal interrupt"), std::string::npos) << pty_dump(s);
    // Back in raw mode: ^C is an editor key again, not a signal.
    pty_send(s, "\x03");
    EXPECT_TRUE(pty_wait_for(s, "[^C unbound]")) << pty_dump(s);
}

TEST(ProcessE2E, InterruptKeyStopsAnIfProgramOfTheStartUpFile) {
    PtyOptions o;
    o.files = {{"tarn.rc", "if sleep 30\nset tab-width 3\nendif\n"}};
    Tarn t(o);
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    pty_settle(s, 500);
    pty_send(s, "\x03");
    // The program failed, so its lines were skipped, and the editor is up in time.
    ASSERT_TRUE(pty_wait_for(s, "Main", 5000)) << pty_dump(s);
    pty_send(s, "\x1bxprint\rtab-width\r");
    EXPECT_TRUE(pty_wait_for(s, "tab-width => 8")) << pty_dump(s);
}

TEST(ProcessE2E, TerminalResizedWhileTheShellRanIsLaidOutAnew) {
    PtyOptions o;
    o.env = {{"SHELL", "/bin/sh"}, {"PS1", "shell$ "}};
    Tarn t(o, "Main");
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    pty_send(s, "\x1bxpush-shell\r");
    ASSERT_TRUE(pty_wait_for(s, "shell$")) << pty_dump(s);
    // The shell has the terminal as its own job: the size change reaches it, not the editor.
    pty_resize(s, 30, 100);
    pty_settle(s);
    pty_send(s, "exit\r");
    ASSERT_TRUE(pty_wait_for(s, "Main")) << pty_dump(s);
    pty_settle(s);
    EXPECT_NE(pty_row(s, 28).find("[Main:"), std::string::npos) << pty_dump(s);
    EXPECT_EQ(pty_row(s, 22), "") << pty_dump(s);
}
