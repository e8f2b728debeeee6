// The pure parts of prompting and file-name completion: the sideways layout of a long prompt
// and reply, bad extensions, $NAME expansion with point kept in place, and directory scans.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/chars.h"
#include "base/settings.h"
#include "minibuffer/file_complete.h"
#include "minibuffer/reply_layout.h"

namespace {

// Checks prompting helpers through their return values and the data they change, with no screen or
// editor session needed. The layout tests hand a ReplyView back to the function call after call,
// because the offsets left by one call decide what the next one shows. The extension and directory
// tests also depend on global settings, so they put those back before the next test runs.
// Directory scans run against a small real tree that the fixture builds and removes around each
// test.
TEST(ReplyLayout, LongPromptKeepsItsLastPartAndTheReplyFits) {
    ReplyView view{0, 0};
    // 60-character prompt, 30-character reply, 80 columns: w = 77 and n = 90 > 77.
    EXPECT_EQ(lay_out_reply(view, 80, 60, 30), 68);
    EXPECT_EQ(view.prompt_offset, 23); // "!" and the prompt's last 37 characters
    EXPECT_EQ(view.reply_offset, 0);
}

TEST(ReplyLayout, LongReplyScrollsToThreeQuartersAndBack) {
    ReplyView view{0, 0};
    struct Step {
        int point, cursor, reply_offset;
    };
    // Prompt of 6 characters on 80 columns (w = 77).
    const std::vector<Step> steps = {
        {71, 77, 0},   // still fits
        {72, 58, 21},  // one past the edge: 78 - 38 - 19 = 21 hidden, cursor at 58
        {90, 76, 21},  // the view stays while the cursor fits
        {120, 58, 69}, // past the edge again
        {60, 66, 0},   // left of what shows: everything from the start
    };
    // The steps share one view, so their order matters. At point 90 the offset 21 left by the step
    // before still serves: 6 + 90 - 21 is 75, and one more column gives cursor 76, within 77.
    for (const Step& s : steps) {
        EXPECT_EQ(lay_out_reply(view, 80, 6, s.point), s.cursor) << s.point;
        EXPECT_EQ(view.reply_offset, s.reply_offset) << s.point;
        EXPECT_EQ(view.prompt_offset, 0) << s.point;
    }
}

TEST(ReplyLayout, OffsetsStayInsideTheTextsOnTinyScreens) {
    for (int columns = 2; columns < 8; columns++) {
        // A fresh view for each width, then kept while point grows, so that offsets left by
        // earlier calls are tested too. A reply offset above point would hide the place being
        // edited.
        ReplyView view{0, 0};
        for (int point = 0; point < 40; point++) {
            lay_out_reply(view, columns, 10, point);
            EXPECT_LE(view.prompt_offset, 10);
            EXPECT_GE(view.reply_offset, 0);
            EXPECT_LE(view.reply_offset, point);
        }
    }
}

// Case is ignored, and a name that is nothing but the extension, such as ".obj", is not bad.
// "objx" has no dot, so it does not match either.
TEST(BadExtension, Table) {
    const struct {
        const char* name;
        bool bad;
    } cases[] = {
        {"./", true},     {"../", true},     {"prog.exe", true}, {"PROG.EXE", true},
        {"a.obj", true},  {"readme.txt", false}, {".obj", false}, {"x.c", false},
        {"sub/", false},  {"objx", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_bad_extension(c.name), c.bad) << c.name;
}

TEST(BadExtension, FollowsTheVariable) {
    char saved[sizeof bad_filename_extensions];
    // The whole array is saved, not just its text, and restored at the end, since the setting is
    // global. The EXPECT checks between do not leave the test on failure, so the restore is still
    // reached.
    std::memcpy(saved, bad_filename_extensions, sizeof saved);
    copystr_checked(bad_filename_extensions, ".o  .a", sizeof bad_filename_extensions);
    EXPECT_TRUE(has_bad_extension("x.o"));
    EXPECT_TRUE(has_bad_extension("lib.A"));
    EXPECT_FALSE(has_bad_extension("x.exe"));
    EXPECT_FALSE(has_bad_extension("x")); // the empty text between two spaces matches nothing
    std::memcpy(bad_filename_extensions, saved, sizeof saved);
}

// "$TARN_T_DIR" has 11 characters and its value 10, so a point behind the name moves back by one:
// 13 becomes 12. With two such names it moves by two, from 22 to 20.
TEST(EnvironmentNames, ExpansionKeepsPoint) {
    setenv("TARN_T_DIR", "/home/user", 1);
    unsetenv("TARN_T_UNSET");
    const struct {
        const char* text;
        int point;
        const char* expanded;
        int new_point;
    } cases[] = {
        {"$TARN_T_DIR/x", 13, "/home/user/x", 12},
        {"$TARN_T_DIR/x", 0, "/home/user/x", 0},
        {"$TARN_T_DIR/x", 3, "/home/user/x", 10}, // inside the name: after the value
        {"a/$TARN_T_UNSET/b", 17, "a/$TARN_T_UNSET/b", 17},
        // The scan goes on after the character that ended an undefined name.
        {"$TARN_T_UNSET$TARN_T_DIR", 24, "$TARN_T_UNSET$TARN_T_DIR", 24},
        {"$TARN_T_UNSET/$TARN_T_DIR", 25, "$TARN_T_UNSET//home/user", 24},
        {"$/x$", 4, "$/x$", 4},
        {"$TARN_T_DIR$TARN_T_DIR", 22, "/home/user/home/user", 20},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(expand_environment_names(text, c.point), c.new_point) << c.text;
        EXPECT_EQ(text, c.expanded) << c.text;
    }
}

// The value names its own variable, so an expansion that scanned its own result again would never
// finish.
TEST(EnvironmentNames, ValueWithADollarIsNotExpandedAgain) {
    setenv("TARN_T_LOOP", "$TARN_T_LOOP", 1);
    std::string text = "$TARN_T_LOOP/x";
    expand_environment_names(text, 0);
    EXPECT_EQ(text, "$TARN_T_LOOP/x");
}

class ScanDirectory : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("tarn-scan-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sub");
        for (const char* name : {"b.txt", "A.c", "prog.exe"}) std::ofstream(dir / name) << "x";
    }
    void TearDown() override {
        // The flag is global; left set, it would hide the plain files from later scans.
        directories_only = false;
        std::filesystem::remove_all(dir);
    }
    std::vector<std::string> scan(NameFilter filter) {
        char** names = nullptr;
        int n = scan_directory(dir.c_str(), filter, std::strcmp, &names);
        // A failed scan returns -1, which max turns into an empty range. The names are copied into
        // strings here because the list is freed before returning.
        std::vector<std::string> out(names, names + std::max(n, 0));
        if (n >= 0) {
            EXPECT_EQ(names[n], nullptr);
        }
        free_name_list(names, n);
        return out;
    }
};

// In strcmp order "../" comes before "./" because '.' sorts below '/', and capitals come before
// small letters.
TEST_F(ScanDirectory, EveryEntrySortedWithDirectoriesMarked) {
    EXPECT_EQ(scan(nullptr),
              (std::vector<std::string>{"../", "./", "A.c", "b.txt", "prog.exe", "sub/"}));
}

TEST_F(ScanDirectory, DirectoriesOnly) {
    directories_only = true;
    EXPECT_EQ(scan(nullptr), (std::vector<std::string>{"../", "./", "sub/"}));
}

TEST_F(ScanDirectory, FilterSeesLowerCaseAndTheListKeepsTheCase) {
    auto starts_with_a = [](const char* name) { return name[0] == 'a' ? 1 : 0; };
    EXPECT_EQ(scan(starts_with_a), (std::vector<std::string>{"A.c"}));
}

TEST_F(ScanDirectory, MissingDirectoryGivesMinusOne) {
    // Starts as a bogus non-null pointer, so the null check below passes only if the failing scan
    // itself resets it.
    char** names = reinterpret_cast<char**>(1);
    EXPECT_EQ(scan_directory((dir / "none").c_str(), nullptr, nullptr, &names), -1);
    EXPECT_EQ(names, nullptr);
}

TEST_F(ScanDirectory, ManyNamesGrowTheList) {
    for (int i = 0; i < 35; i++) std::ofstream(dir / ("f" + std::to_string(i))) << "";
    // 35 new files, the fixture's three, "sub/", "./" and "../" make 41.
    EXPECT_EQ(scan(nullptr).size(), 41u);
}

} // namespace
