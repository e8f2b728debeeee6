// The checks every built, installed or packaged editor must pass (installed_editor.h).
#include "program/installed_editor.h"

#include <gtest/gtest.h>

void expect_tutorial_and_help(const PtyOptions& options) {
    PtySession s;
    ASSERT_TRUE(pty_start(s, options));
    // The long limit leaves room for a program that is not the editor itself: the README test
    // starts a script that runs a build before the editor.
    EXPECT_TRUE(pty_wait_for(s, "A short tour of Tarn", 60000)) << pty_dump(s);
    pty_send(s, "\x1b?find-file\r");
    EXPECT_TRUE(pty_wait_for(s, "Asks for a file name")) << pty_dump(s);
    pty_close(s);
}

void expect_installed_editor_works(const std::string& tarn) {
    PtyOptions o;
    o.program = tarn;
    o.args = {"-T"};
    expect_tutorial_and_help(o);
    PtySession r;
    o.args = {"-r"};
    ASSERT_TRUE(pty_start(r, o));
    EXPECT_TRUE(pty_wait_for(r, "No recovery files of yours")) << pty_dump(r);
    // The exit status is read only after this wait; the recovery program must end by itself with
    // 0.
    EXPECT_TRUE(pty_wait_exit(r));
    EXPECT_EQ(r.exit_status, 0);
    pty_close(r);
}
