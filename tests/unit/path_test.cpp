// Path rules: canonical names are absolute and free of ".", ".." and doubled slashes; display
// names are relative to the current directory or under "~"; the directory stack changes only
// when the directory change itself succeeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "base/chars.h"
#include "base/loop_state.h"
#include "base/unwind.h"
#include "display/message.h"
#include "expect_unwind.h"
#include "system/path.h"

namespace {

// Runs each test in a fresh directory with a known home, and puts everything back after.
struct InDirectory : ::testing::Test {
    std::string dir;
    std::string before;
    char saved_home[256];
    int saved_home_length;
    void SetUp() override {
        char cwd[PATH_SIZE];
        before = getcwd(cwd, sizeof cwd);
        char tmpl[] = "/tmp/tarn-path-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        dir_stack.clear();
        cwd_refresh();
        std::memcpy(saved_home, home_directory, sizeof saved_home);
        saved_home_length = home_directory_length;
        set_home("/home/someone");
    }
    void TearDown() override {
        std::memcpy(home_directory, saved_home, sizeof saved_home);
        home_directory_length = saved_home_length;
        EXPECT_EQ(chdir(before.c_str()), 0);
        std::system(("rm -rf " + dir).c_str());
        dir_stack.clear();
        cwd_refresh();
    }
    static void set_home(const char* h) {
        copystr_checked(home_directory, h, sizeof home_directory);
        home_directory_length = static_cast<int>(std::strlen(h));
    }
    std::string canonical(const char* name) {
        char out[PATH_SIZE];
        canonical_path(name, out);
        return out;
    }
};

} // namespace

TEST_F(InDirectory, CanonicalPaths) {
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"a/../b/./c", dir + "/b/c"},
        {"/..", "/"},
        {"/../../x", "/x"},
        {"//a//b/", "/a/b"},
        {"/a/b/..", "/a"},
        {".", dir},
        {"~", "/home/someone"},
        {"~/notes.txt", "/home/someone/notes.txt"},
        {"~other", dir + "/~other"},
        {"a\\b", dir + "/a\\b"}, // a backslash is an ordinary character here
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(canonical(c.name), c.expected) << c.name;
}

TEST_F(InDirectory, CanonicalPathRefusesNamesBeyondTheLimit) {
    const std::string name(300, 'x');
    char out[PATH_SIZE];
    EXPECT_UNWIND(canonical_path(name.c_str(), out));
    // ".." may bring a name joined to the current directory back under the limit.
    const std::string deep = std::string(200, 'y') + "/" + std::string(30, 'z') + "/../a";
    ASSERT_GT(dir.size() + 1 + deep.size(), 255u);
    canonical_path(deep.c_str(), out);
    EXPECT_EQ(std::string(out), dir + "/" + std::string(200, 'y') + "/a");
}

TEST_F(InDirectory, DisplayNames) {
    set_home("/home/someone");
    EXPECT_STREQ(display_name((dir + "/sub/f.c").c_str(), true), "sub/f.c");
    EXPECT_STREQ(display_name("/home/someone/x/y", true), "~/x/y");
    EXPECT_STREQ(display_name("/home/someone/x/y", false), "/home/someone/x/y");
    EXPECT_STREQ(display_name("/home/someonelse/y", true), "/home/someonelse/y");
    EXPECT_EQ(display_name(nullptr, true), nullptr);
    EXPECT_UNWIND(display_name(std::string(256, 'a').c_str(), true));
    EXPECT_STREQ(message_text, "filename longer than 255");
    // Home inside the current directory: the longer, tilde form wins.
    set_home((dir + "/me").c_str());
    EXPECT_STREQ(display_name((dir + "/me/f").c_str(), true), "~/f");
}

TEST_F(InDirectory, PushdSwapsAndPopdReturns) {
    ASSERT_EQ(system(("mkdir " + dir + "/sub").c_str()), 0);
    push_dir((dir + "/sub").c_str());
    ASSERT_EQ(dir_stack.size(), 2u);
    EXPECT_EQ(dir_stack[0], dir + "/sub");
    push_dir(""); // swaps the two top entries...
    EXPECT_EQ(dir_stack[0], dir);
    push_dir(""); // ...and back again
    EXPECT_EQ(dir_stack[0], dir + "/sub");
    char cwd[PATH_SIZE];
    EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), dir + "/sub");
    push_dir((dir + "/missing").c_str());
    EXPECT_EQ(dir_stack.size(), 2u); // a failed change leaves the stack alone
    EXPECT_EQ(std::string(message_text), "pushd: cannot change into " + dir + "/missing.");
    dir_stack.resize(1);
    EXPECT_UNWIND(push_dir(""));
    EXPECT_STREQ(message_text, "pushd: no other directory.");
}
