// Smoke tests in tmux, whose terminal descriptions (tmux-256color, screen) differ from xterm's:
// the editor draws its first screen, takes an arrow key as tmux sends it, shows the mode line in
// reverse video, and ends cleanly; a paste, the Delete key and the mouse work as tmux delivers
// them, the mouse modes are off again after the exit, and so is the pane's old title. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns what it wrote to standard output, final newline included, so
// the comparisons below end in "\n". Standard error is dropped. If popen fails, the result is
// empty and status keeps the caller's value.
std::string sh(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // This is the wait status, not the bare exit code; it is 0 only when the command exited with
    // 0.
    int s = pclose(p);
    if (status) *status = s;
    return out;
}

// Polls up to 250 times with 20 ms pauses, so it gives up after 5 seconds plus the time the checks
// take. The condition may run many times and must bear repeating.
bool eventually(auto&& condition) {
    for (int i = 0; i < 250; i++) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(Tmux, DrawsMovesAndExitsUnderTmuxTerminalTypes) {
    if (sh("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    for (std::string term : {"tmux-256color", "screen"}) {
        fs::path root = fs::temp_directory_path() / ("tarn-tmux-" + std::to_string(getpid()) + "-" + term);
        fs::create_directories(root / "tmp");
        std::ofstream(root / "a.txt") << "alpha\nbeta\n";
        // A socket name of its own and an empty configuration keep this server apart from the
        // user's tmux, so kill-server ends only this one.
        std::string tmux = "tmux -L tarn-e2e-" + std::to_string(getpid()) + " -f /dev/null ";
        // env -i leaves the editor just the variables listed, and exec puts it in the shell's
        // place as the pane's process. The whole string is passed in single quotes, so it must not
        // contain one.
        std::string run = "cd " + root.string() + " && exec env -i PATH=/usr/bin:/bin HOME=" + root.string() +
                          " TEMP=" + (root / "tmp").string() + " LANG=C.UTF-8 TERM=" + term + " " +
                          TARN_BINARY + " a.txt";
        sh(tmux + "new-session -d -x 80 -y 24 '" + run + "'");
        std::string screen;
        EXPECT_TRUE(eventually([&] { return (screen = sh(tmux + "capture-pane -p")).find("alpha") != std::string::npos; }))
            << term << "\n" << screen;
        sh(tmux + "send-keys Down");
        // tmux counts from 0: "1 0" is the first column of "beta".
        EXPECT_TRUE(eventually([&] { return sh(tmux + "display-message -p '#{cursor_y} #{cursor_x}'") == "1 0\n"; }))
            << term;
        std::string styled = sh(tmux + "capture-pane -p -e");
        EXPECT_NE(styled.find("\x1b[7m"), std::string::npos) << term << "\n" << styled;
        sh(tmux + "send-keys C-x C-c");
        int status = 0;
        // The session closes with its only pane when the editor exits, and has-session then fails.
        EXPECT_TRUE(eventually([&] {
            sh(tmux + "has-session", &status);
            return status != 0;
        })) << term;
        sh(tmux + "kill-server");
        fs::remove_all(root);
    }
}

TEST(Tmux, PasteDeleteAndTheMouseAsTmuxDeliversThem) {
    if (sh("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    fs::path root = fs::temp_directory_path() / ("tarn-tmux-paste-" + std::to_string(getpid()));
    fs::create_directories(root / "tmp");
    std::ofstream(root / "c.c") << "";
    // The tabs matter: with auto-indent on, a paste handled as typed keys could gain indentation,
    // which the comparison with the saved file would show.
    const std::string block = "int f()\n{\n\tif (x) {\n\t\treturn 1;\n\t}\n}\n";
    std::ofstream(root / "block") << block;
    std::string tmux = "tmux -L tarn-e2e-paste-" + std::to_string(getpid()) + " -f /dev/null ";
    std::string run = "cd " + root.string() + " && exec env -i PATH=/usr/bin:/bin HOME=" + root.string() +
                      " TEMP=" + (root / "tmp").string() + " LANG=C.UTF-8 TERM=tmux-256color " + TARN_BINARY +
                      " c.c";
    sh(tmux + "new-session -d -x 80 -y 24 '" + run + "'");
    // Keeps the pane after the editor's exit, so its flags can still be read.
    sh(tmux + "set-option -g remain-on-exit on");
    auto flags = [&] { return sh(tmux + "display-message -p '#{mouse_any_flag}#{mouse_sgr_flag}'"); };
    EXPECT_TRUE(eventually([&] { return sh(tmux + "capture-pane -p").find("c.c") != std::string::npos; }));
    EXPECT_EQ(flags(), "00\n");
    sh(tmux + "send-keys Escape x auto-indent-mode Enter Escape x set Enter mouse Enter on Enter");
    // Also holds the paste back until both commands have taken effect.
    EXPECT_TRUE(eventually([&] { return flags() == "11\n"; }));
    // tmux adds the paste markers (-p) only because the editor asked for them.
    sh(tmux + "load-buffer " + (root / "block").string());
    sh(tmux + "paste-buffer -p");
    EXPECT_TRUE(eventually([&] { return sh(tmux + "capture-pane -p").find("return 1;") != std::string::npos; }));
    // Delete at the start deletes forward; a click on row 2, column 3 (1-based) is the end of "{".
    sh(tmux + "send-keys Escape '<' DC");
    std::string hex;
    // send-keys -H takes hexadecimal bytes, so ESC becomes " 1b". The two sequences are the press
    // (M) and the release (m) of the left button.
    for (unsigned char c : std::string("\x1b[<0;3;2M\x1b[<0;3;2m")) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02x", c);
        hex += byte;
    }
    sh(tmux + "send-keys -H" + hex);
    sh(tmux + "send-keys X C-x C-s");
    // The block has six lines; waiting for the count keeps the file from being read before it is
    // saved.
    EXPECT_TRUE(eventually([&] { return sh(tmux + "capture-pane -p").find("6 lines") != std::string::npos; }));
    std::ifstream saved(root / "c.c");
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    // Delete took the "i" of "int", and the click put X after "{".
    EXPECT_EQ(text, "nt f()\n{X\n\tif (x) {\n\t\treturn 1;\n\t}\n}\n");
    sh(tmux + "send-keys C-x C-c");
    EXPECT_TRUE(eventually([&] { return sh(tmux + "display-message -p '#{pane_dead}'") == "1\n"; }));
    EXPECT_EQ(flags(), "00\n");
    sh(tmux + "kill-server");
    fs::remove_all(root);
}

TEST(Tmux, ThePanesOldTitleComesBackAfterTheExit) {
    if (sh("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    fs::path root = fs::temp_directory_path() / ("tarn-tmux-title-" + std::to_string(getpid()));
    fs::create_directories(root / "tmp");
    std::string tmux = "tmux -L tarn-e2e-title-" + std::to_string(getpid()) + " -f /dev/null ";
    // printf sets the title before exec, so "before" is what the editor finds at its start.
    std::string run = "cd " + root.string() + " && printf \"\\033]2;before\\007\" && exec env -i PATH=/usr/bin:/bin HOME=" +
                      root.string() + " TEMP=" + (root / "tmp").string() + " LANG=C.UTF-8 TERM=tmux-256color " +
                      TARN_BINARY;
    sh(tmux + "new-session -d -x 80 -y 24 '" + run + "'");
    sh(tmux + "set-option -g remain-on-exit on");
    auto title = [&] { return sh(tmux + "display-message -p '#{pane_title}'"); };
    // Without seeing the editor's own title first, the last check would pass even if the title had
    // never changed.
    EXPECT_TRUE(eventually([&] { return title() == "Tarn: Main\n"; })) << title();
    sh(tmux + "send-keys C-x C-c");
    EXPECT_TRUE(eventually([&] { return sh(tmux + "display-message -p '#{pane_dead}'") == "1\n"; }));
    EXPECT_EQ(title(), "before\n");
    sh(tmux + "kill-server");
    fs::remove_all(root);
}

} // namespace
