// A visited file cut short by another program while the real editor shows it: the next key
// brings the warning, and every row on the screen is a line of the file as it was, or empty,
// never bytes of something else. Nothing of the file went to the temporary directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tarn_fixture.h"

namespace {

constexpr int LINES = 4000; // about 120 KB: several blocks of the line store's cache

std::string line_of(int i) {
    return "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
}

TEST(VisitInPlaceEndToEnd, AFileCutUnderTheEditorIsWarnedOfAndNeverShowsWrongText) {
    std::string text;
    for (int i = 0; i < LINES; ++i) text += line_of(i) + "\n";
    Tarn t(with_file("big.txt", text), line_of(0));
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    EXPECT_EQ(std::filesystem::file_size(s.root + "/home/big.txt"), text.size());
    std::filesystem::resize_file(s.root + "/home/big.txt", 40000); // another program cuts it
    pty_send(s, "\x1b>"); // ESC >: the end of the buffer, whose lines are no longer in the file
    ASSERT_TRUE(pty_wait_for(s, "changed on disk")) << pty_dump(s);
    pty_settle(s);
    for (int row = 0; row < s.rows - 2; ++row) {
        const std::string shown = pty_row(s, row);
        if (shown.empty()) continue;
        bool known = false;
        for (int i = 0; i < LINES && !known; ++i) known = shown == line_of(i);
        EXPECT_TRUE(known) << "row " << row << ": " << shown << "\n" << pty_dump(s);
    }
    for (const std::string& name : pty_files(s, "tmp"))
        EXPECT_NE(name.rfind("tv", 0), 0u) << "a line-store file was made: " << name;
}

// Saving over a file that another program touched asks first; the note that the file changed
// under the editor waits while the question is being answered, so the question stays in sight.
TEST(VisitInPlaceEndToEnd, TheChangeNoteDoesNotHideTheSaveQuestion) {
    PtySession s;
    PtyOptions o;
    o.files = {{"w.txt", "one\ntwo\n"}};
    o.args = {"w.txt"};
    ASSERT_TRUE(pty_start(s, o));
    ASSERT_TRUE(pty_wait_for(s, "one")) << pty_dump(s);
    pty_send(s, "X");
    ASSERT_TRUE(pty_wait_for(s, "Xone")) << pty_dump(s);
    const std::string path = s.root + "/home/w.txt";
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                               std::chrono::hours(24));
    pty_send(s, "\x18\x13"); // ^X ^S
    ASSERT_TRUE(pty_wait_for(s, "Type \"y\" if I should save, anyway.")) << pty_dump(s);
    pty_send(s, "y");
    ASSERT_TRUE(pty_wait_for(s, "save anyway? y")) << pty_dump(s);
    pty_settle(s);
    EXPECT_EQ(pty_row(s, s.rows - 1), "Shall I go ahead and save anyway? y") << pty_dump(s);
    pty_close(s);
}

} // namespace
