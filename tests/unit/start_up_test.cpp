// The two ways start-up fills a setting from outside: environment values, refused when empty
// or too long, and directory variables, made absolute from the executable's own directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "base/unwind.h"
#include "command/start_up.h"
#include "display/message.h"
#include "expect_unwind.h"

namespace {

// A refused value must leave the variable as it was, and an unset one is refused without a
// message, unlike an empty or overlong one.
TEST(EnvironmentValue, RefusesUnsetEmptyAndTooLongValues) {
    struct Case {
        const char* value;
        bool taken;
        const char* message;
    };
    // The variable has 256 bytes, so 255 characters and the terminating NUL just fit, and one more
    // does not.
    const std::string longest(255, 'v'), too_long(256, 'v');
    const Case cases[] = {
        {nullptr, false, ""},
        {"", false, "TEMP empty"},
        {too_long.c_str(), false, "TEMP too long"},
        {longest.c_str(), true, ""},
        {"/tmp/x", true, ""},
    };
    for (const Case& c : cases) {
        char variable[256] = "/var/tmp";
        message_text[0] = '\0';
        EXPECT_EQ(take_environment_value(variable, sizeof variable, c.value, "TEMP"), c.taken);
        EXPECT_STREQ(message_text, c.message);
        EXPECT_STREQ(variable, c.taken ? c.value : "/var/tmp");
    }
}

// readlink writes no terminator, so one byte is held back for it. On failure n is -1, the path
// becomes empty and so does the result.
std::string executable_directory() {
    char path[256];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    std::string dir = path;
    return dir.substr(0, dir.rfind('/'));
}

TEST(DirectoryVariable, AbsoluteKeptRelativeFromTheExecutable) {
    char variable[256] = "doc";
    // With no value given, the variable's own content, "doc", is the path that gets resolved.
    set_directory_variable(nullptr, variable, "ShareDir");
    EXPECT_EQ(std::string(variable), executable_directory() + "/doc");
    set_directory_variable("/usr//share/./tarn/", variable, "ShareDir");
    EXPECT_STREQ(variable, "/usr/share/tarn");
    // The ".." cancels "lib" before it, leaving "bin" under the executable's directory.
    set_directory_variable("lib/../bin", variable, "LibDir");
    EXPECT_EQ(std::string(variable), executable_directory() + "/bin");
}

TEST(DirectoryVariable, OverlongResultAborts) {
    char variable[256] = "";
    // These 241 characters would fit the 256-byte array, yet they are refused with a message that
    // names the variable.
    std::string deep = "/" + std::string(240, 'd');
    try {
        set_directory_variable(deep.c_str(), variable, "LibDir");
        FAIL() << "accepted " << variable;
    } catch (const Unwind& u) {
        show_unwind(u);
        EXPECT_EQ(std::string(message_text), "LibDir \"" + deep + "\" too long");
    }
    // At 300 characters the value exceeds the array itself, and a general message without the name
    // comes instead.
    std::string overflowing(300, 'r');
    EXPECT_UNWIND(set_directory_variable(overflowing.c_str(), variable, "LibDir"));
    EXPECT_STREQ(message_text, "string too long");
}

} // namespace
