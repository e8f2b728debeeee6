// Numeric arguments as a user types them: the count reaches the command, the key that ends
// the argument starts that command, and a hesitating user sees the keys typed so far.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

TEST(Argument, CountReachesTheCommand) {
    struct Case {
        const char* keys;
        std::string text;
    };
    const Case cases[] = {
        {"^Ux", std::string(4, 'x')},    {"^U^Ux", std::string(16, 'x')},
        {"^U12x", std::string(12, 'x')}, {"ESC 1ESC 2x", std::string(12, 'x')},
        {"^U5-", std::string(5, '-')},   {"^U3^Ux", std::string(4, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_tarn(c.keys).buffer().text(), c.text) << c.keys;
}

TEST(Argument, OverflowAbortsAndTheArgumentIsDropped) {
    RunResult r = run_tarn("^U^U^U^U^U^U^U^U^U^U^U^U^U^U^U^U");
    EXPECT_EQ(r.message, "arg count overflow");
    EXPECT_EQ(run_tarn("^U^U^U^U^U^U^U^U^U^U^U^U^U^U^U^Ux").buffer().text(), "x");
}

TEST(Argument, EchoAfterAPause) {
    EXPECT_EQ(run_tarn("ESC{wait}").message, "ESC ");
    EXPECT_EQ(run_tarn("ESC{wait}5").message, "ESC 5 ");
    EXPECT_EQ(run_tarn("ESC 5x").message, "") << "no echo while the user keeps typing";
}

} // namespace
