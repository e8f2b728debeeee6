// One smoke test in tmux, whose terminal descriptions (tmux-256color, screen) differ from
// xterm's: the editor draws its first screen, takes an arrow key as tmux sends it, shows the
// mode line in reverse video, and ends cleanly. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string sh(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int s = pclose(p);
    if (status) *status = s;
    return out;
}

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
        std::string tmux = "tmux -L tarn-e2e-" + std::to_string(getpid()) + " -f /dev/null ";
        std::string run = "cd " + root.string() + " && exec env -i PATH=/usr/bin:/bin HOME=" + root.string() +
                          " TEMP=" + (root / "tmp").string() + " LANG=C.UTF-8 TERM=" + term + " " +
                          TARN_BINARY + " a.txt";
        sh(tmux + "new-session -d -x 80 -y 24 '" + run + "'");
        std::string screen;
        EXPECT_TRUE(eventually([&] { return (screen = sh(tmux + "capture-pane -p")).find("alpha") != std::string::npos; }))
            << term << "\n" << screen;
        sh(tmux + "send-keys Down");
        EXPECT_TRUE(eventually([&] { return sh(tmux + "display-message -p '#{cursor_y} #{cursor_x}'") == "1 0\n"; }))
            << term;
        std::string styled = sh(tmux + "capture-pane -p -e");
        EXPECT_NE(styled.find("\x1b[7m"), std::string::npos) << term << "\n" << styled;
        sh(tmux + "send-keys C-x C-c");
        int status = 0;
        EXPECT_TRUE(eventually([&] {
            sh(tmux + "has-session", &status);
            return status != 0;
        })) << term;
        sh(tmux + "kill-server");
        fs::remove_all(root);
    }
}

} // namespace
