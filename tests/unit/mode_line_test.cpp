// The mode line: the default format, the escapes, the fitting of separators, the cut at the
// last column and the scroll-bar thumb.
#include <unistd.h>

#include <regex>
#include <string>

#include "base/chars.h"
#include "display_fixture.h"
#include "system/path.h"

namespace {

class ModeLine : public DisplayTest {
protected:
    // A short working directory, so that the default format fits the width with its time.
    void SetUp() override {
        char here[PATH_SIZE];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved_directory = here;
        ASSERT_EQ(chdir("/"), 0);
        cwd_refresh();
        DisplayTest::SetUp();
    }
    void TearDown() override {
        EXPECT_EQ(chdir(saved_directory.c_str()), 0);
        cwd_refresh();
        copy_format(default_format.c_str());
        mode_line_should_standout = 1;
        scroll_bar = 0;
        buffer_set_name(current_buffer, "Main");
        current_buffer->diverged = false;
        DisplayTest::TearDown();
    }
    static void copy_format(const char* f) { truncstrsub(mode_line_format, f, sizeof mode_line_format); }
    // The bottom mode line drawn with format f and fill '-'.
    static std::string shown(const std::string& f) {
        copy_format(f.c_str());
        mode_line_should_standout = 0;
        mode_lines_changed = true;
        redisplay();
        return row(22);
    }
    const std::string default_format = mode_line_format;
    std::string saved_directory;
};

TEST_F(ModeLine, DefaultFormat) {
    std::string line = row(22);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(R"(Tarn \((\w+)\)   \[Main:1\]  "\[No file\]"  -  (\S+) +(\(\d\d:\d\d\)))")))
        << line;
    EXPECT_EQ(m.str(2), display_name(current_directory(), true));
    EXPECT_EQ(m.position(3), 80 - 8); // the time ends in column CO - 2
    for (int c = 0; c < 79; c++) EXPECT_EQ(attr(22, c), mode_line_attribute) << c;
    EXPECT_EQ(attr(22, 79), text_attribute); // the last column is never written
}

TEST_F(ModeLine, OnlyTheBottomWindowShowsDirectoryAndTime) {
    split_window(current_window, 1);
    redisplay();
    EXPECT_TRUE(std::regex_match(row(11), std::regex(R"(Tarn \(\w+\)   \[Main:1\]  "\[No file\]"  -)"))) << row(11);
    EXPECT_TRUE(std::regex_search(row(22), std::regex(R"(\(\d\d:\d\d\)$)"))) << row(22);
}

TEST_F(ModeLine, Escapes) {
    struct Case {
        std::string format;
        std::string text; // followed by the fill
    };
    current_window->offset = 3_col;
    const Case cases[] = {
        {"%%", "%"},
        {"%[x%]", "x"}, // no recursive edit: no brackets
        {"%w%w", ">>"},
        {"%F", "[No file]"},
        {"%n", "1"},
        {"a%pb", "ab"},
        {"%z", "?"},
        {"%3cx", "---x"},
        {"a%sb", "a b"},
        {"a %3sb", "a b"},
        {"\\%b", "%b"},
        {"%m*.", "."},
        {"%i", " "},       // the format ends early: the defaults
        {"%(x%)y", "xy"}, // the only window is the bottom one
    };
    for (const Case& c : cases) {
        std::string line = shown(c.format);
        EXPECT_EQ(line.substr(0, c.text.size()), c.text) << c.format;
        EXPECT_EQ(line[c.text.size()], '-') << c.format;
    }
    current_buffer->diverged = true;
    EXPECT_EQ(shown("%i#.").substr(0, 2), "#-");
    buffer_set_name(current_buffer, "a\x01" "b");
    EXPECT_EQ(shown("%b").substr(0, 5), "a^Ab-");
}

TEST_F(ModeLine, SeparatorsShareTheSpareColumns) {
    struct Case {
        int spare;
        int left, right; // fill characters of each separator
    };
    for (Case c : {Case{10, 6, 6}, Case{11, 7, 6}, Case{0, 1, 1}}) {
        // "x", a separator, n fill characters, "y", a separator, "z": n + 5 characters.
        int n = 79 - 5 - c.spare;
        std::string line = shown("x%e%" + std::to_string(n) + "cy%ez");
        ASSERT_EQ(line.size(), 79u);
        EXPECT_EQ(line, "x" + std::string(c.left + n, '-') + "y" + std::string(c.right, '-') + "z") << c.spare;
    }
}

TEST_F(ModeLine, AFormatTooLongIsCutBeforeTheLastColumn) {
    EXPECT_EQ(shown(std::string(100, 'q')), std::string(79, 'q'));
    EXPECT_EQ(vterm.cells[22 * 80 + 79], ' ');
}

TEST_F(ModeLine, ScrollBarThumbFollowsTheWindow) {
    start(24, 80, 1000);
    scroll_bar = 1;
    mode_lines_changed = true;
    redisplay();
    const std::uint16_t thumb = text_attribute ^ highlight_attribute;
    EXPECT_EQ(attr(22, 0), thumb); // lines 1 to 22 of 1000: the thumb starts at column 0
    EXPECT_EQ(attr(22, 2), thumb);
    EXPECT_EQ(attr(22, 3), mode_line_attribute);
    move_to(line(1000), 0);
    set_window_top(current_window, line(1000 - 21));
    redisplay();
    EXPECT_EQ(attr(22, 78), thumb); // scrolled to the end: the thumb ends at column CO - 2
    EXPECT_EQ(attr(22, 75), mode_line_attribute);
    EXPECT_EQ(attr(22, 79), text_attribute);
}

} // namespace
