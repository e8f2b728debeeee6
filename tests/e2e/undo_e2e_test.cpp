// A wrong replace-string over a big file, taken back with one ^_ and put back with ESC _ in the
// real editor; each time the buffer is written out and compared byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tarn_fixture.h"

namespace {

constexpr int LINES = 100000;

std::string file_text(bool replaced) {
    std::string text;
    const char* the = replaced ? "THE" : "the";
    for (int i = 0; i < LINES; i++)
        text += std::to_string(i) + " " + the + " quick fox, " + the + " lazy dog\n";
    return text;
}

std::string read_back(const PtySession& s, const std::string& name) {
    std::ifstream in(s.root + "/home/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes the buffer to name with write-file and waits for the report.
void write_as(PtySession& s, const std::string& name) {
    pty_send(s, "\x18\x17" + name + "\r");
    ASSERT_TRUE(pty_wait_for(s, "characters", 20000)) << pty_dump(s);
    pty_settle(s);
}

TEST(UndoEndToEnd, OneUndoTakesBackAReplaceOverABigFileAndRedoPutsItBack) {
    Tarn t(with_file("big.txt", file_text(false)), "quick fox");
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    pty_send(s, "\x1brthe\rTHE\r");
    ASSERT_TRUE(pty_wait_for(s, "200000 substitutions", 60000)) << pty_dump(s);
    pty_send(s, "\x1f");
    ASSERT_TRUE(pty_wait_for(s, "[Undo!]", 60000)) << pty_dump(s);
    // The message is shown before the windows are redrawn: wait for the first line too.
    ASSERT_TRUE(pty_wait_for(s, "0 the quick fox", 60000)) << pty_dump(s);
    write_as(s, "undone.txt");
    EXPECT_TRUE(read_back(s, "undone.txt") == file_text(false)) << "the undone text differs";
    pty_send(s, "\x1b_");
    ASSERT_TRUE(pty_wait_for(s, "[Redo!]", 60000)) << pty_dump(s);
    write_as(s, "redone.txt");
    EXPECT_TRUE(read_back(s, "redone.txt") == file_text(true)) << "the redone text differs";
}

} // namespace
