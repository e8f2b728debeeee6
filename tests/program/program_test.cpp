// Tarn as a program on the system: the options answered before any terminal set-up, the README's
// run command, and a tree installed under a fresh prefix, each of which must find the help
// file, the tutorial and the recovery program with no settings.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program/installed_editor.h"
#include "e2e/pty_terminal.h"

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs tarn with standard input from /dev/null, as a script or a package tool would.
Ran run_without_terminal(const std::vector<std::string>& args) {
    const std::string dir = fs::temp_directory_path() / ("tarn-options-" + std::to_string(getpid()));
    fs::create_directories(dir);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = {TARN_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Ran r;
    pid_t pid;
    if (posix_spawn(&pid, TARN_BINARY, &files, nullptr, argv.data(), environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&files);
    r.out = slurp(dir + "/out");
    r.err = slurp(dir + "/err");
    fs::remove_all(dir);
    return r;
}

} // namespace

TEST(Program, LongOptionsAnswerWithoutATerminal) {
    const struct {
        const char* option;
        int status;
        const char* in_out; // "" for nothing at all
        const char* in_err;
    } cases[] = {
        {"--help", 0, "Usage: tarn [switch ...] [file ...]\n", ""},
        {"--version", 0, "Tarn (", ""},
        {"--bogus", 2, "", "tarn: unknown option --bogus\nUsage: tarn"},
    };
    for (const auto& c : cases) {
        Ran r = run_without_terminal({c.option, "file.c"});
        EXPECT_EQ(r.status, c.status) << c.option << r.err;
        if (*c.in_out) {
            EXPECT_NE(r.out.find(c.in_out), std::string::npos) << c.option << ": " << r.out;
        } else {
            EXPECT_EQ(r.out, "") << c.option;
        }
        if (*c.in_err) {
            EXPECT_EQ(r.err.rfind(c.in_err, 0), 0u) << c.option << ": " << r.err;
        } else {
            EXPECT_EQ(r.err, "") << c.option;
        }
    }
    // every switch of the command line has its line in the usage
    const std::string usage = run_without_terminal({"--help"}).out;
    for (const char* s : {"+N", "+/PATTERN", "-d DIR", "-D FILE", "-j ", "-J ", "-l DIR", "-s DIR",
                          "-ls DIR", "-p FILE", "-r ", "-t TAG", "-T ", "-w[N]"})
        EXPECT_NE(usage.find(std::string("\n  ") + s), std::string::npos) << s;
    EXPECT_NE(usage.find("tarn(1)"), std::string::npos);
    EXPECT_EQ(run_without_terminal({"--version"}).out, std::string("Tarn (") + TARN_VERSION + ")\n");
    // not first, or a single dash: the editor's own rules, which need a terminal
    EXPECT_EQ(run_without_terminal({"a.c", "--help"}).err, "tarn: standard input is not a terminal\n");
    EXPECT_EQ(run_without_terminal({"-h"}).err, "tarn: standard input is not a terminal\n");
}

TEST(Program, LongOptionsLeaveTheTerminalAlone) {
    PtySession s;
    PtyOptions o;
    o.args = {"--version"};
    ASSERT_TRUE(pty_start(s, o));
    ASSERT_TRUE(pty_wait_exit(s));
    EXPECT_EQ(s.exit_status, 0);
    EXPECT_FALSE(s.altscreen);
    EXPECT_EQ(pty_row(s, 0), std::string("Tarn (") + TARN_VERSION + ")");
    pty_close(s);
}

TEST(Program, TheReadmeRunCommandGivesTheEditorItsData) {
    // The run command of the README, pointed at this build so that it builds nothing new.
    PtyOptions o;
    o.program = "/bin/bash";
    o.args = {std::string(TARN_SOURCE_DIR) + "/scripts/run.sh", "-T"};
    o.env = {{"TARN_BUILD_DIR", TARN_BINARY_DIR}, {"PATH", std::getenv("PATH")}};
    expect_tutorial_and_help(o);
    // That it found them is no accident of an earlier full build: building the editor alone, as
    // the command does, makes the data files and the recovery program.
    const std::string query = "ninja -C '" + std::string(TARN_BINARY_DIR) + "' -t inputs tarn";
    std::string inputs;
    if (FILE* p = popen(query.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p)) inputs += line;
        pclose(p);
    }
    for (const char* needed : {"doc/cmds.txt\n", "doc/teach-tarn\n", "doc/tarn.rc\n", "\nrecover\n"})
        EXPECT_NE(inputs.find(needed), std::string::npos) << needed << " in\n" << inputs;
}

TEST(Program, AnInstalledTreeFindsItsDataAndTheRecoveryProgram) {
    const std::string prefix = fs::temp_directory_path() / ("tarn-prefix-" + std::to_string(getpid()));
    const std::string install = "cmake --install '" + std::string(TARN_BINARY_DIR) + "' --prefix '" +
                                prefix + "' >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    for (const char* file : {"bin/tarn", "libexec/tarn/recover", "share/tarn/cmds.txt",
                             "share/tarn/teach-tarn", "share/tarn/tarn.rc", "share/man/man1/tarn.1.gz",
                             "share/man/man1/tarn-recover.1.gz", "share/doc/tarn/README.md",
                             "share/doc/tarn/examples/tarn.rc"})
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
    expect_installed_editor_works(prefix + "/bin/tarn");
    // a share directory given by a switch or the environment still wins
    const std::string other = prefix + "/other";
    fs::create_directories(other);
    std::ofstream(other + "/teach-tarn") << "Another tutorial\n";
    const struct {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
    } overrides[] = {{{"-s", other, "-T"}, {}}, {{"-T"}, {{"TARNSHARE", other}}}};
    for (const auto& c : overrides) {
        PtySession s;
        PtyOptions o;
        o.program = prefix + "/bin/tarn";
        o.args = c.args;
        o.env = c.env;
        ASSERT_TRUE(pty_start(s, o));
        EXPECT_TRUE(pty_wait_for(s, "Another tutorial")) << pty_dump(s);
        pty_close(s);
    }
    fs::remove_all(prefix);
}
