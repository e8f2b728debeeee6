// The session most end-to-end tests start with: tarn in a pseudo-terminal, waited for until
// its first screen is up, and ended when the test is done; with the small helpers they share.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "e2e/pty_terminal.h"

// Starts tarn in a pseudo-terminal and waits for its first screen; ends it when done, however
// the test ends. A test that cannot go on without the editor asserts up.
struct Tarn {
    PtySession s;
    bool up = false; // it started and showed first_text
    explicit Tarn(const PtyOptions& o = {}, const std::string& first_text = "") {
        up = pty_start(s, o);
        EXPECT_TRUE(up);
        if (up && !first_text.empty()) {
            up = pty_wait_for(s, first_text);
            EXPECT_TRUE(up) << pty_dump(s);
        }
        pty_settle(s);
    }
    ~Tarn() { pty_close(s); }
    void keys(const std::string& bytes) { pty_keys(s, bytes); }
    int mode_row() const { return s.rows - 2; }
};

inline std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; i++) text += "line " + std::to_string(i) + (i < n ? "\n" : "");
    return text;
}

inline PtyOptions with_file(const std::string& name, const std::string& text) {
    PtyOptions o;
    o.files = {{name, text}};
    o.args = {name};
    return o;
}

inline bool modes_equal(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN];
}
