// Variables through set, print and insert-variable as a user types them: the checks that keep
// a bad value out, the on/off toggle, texts at their capacity, key and file-name values, the
// redrawing each variable's flags ask for, and buffer-position's report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "behaviour/runner.h"

namespace {

std::string print_keys(const std::string& name) {
    return "ESC xprint\r" + name + "\r";
}

std::string printed(const std::string& name, const std::string& value) {
    return ": print " + name + " => " + value;
}

TEST(Set, NumbersAreCheckedAgainstTheTypeMinimum) {
    const struct {
        const char* name;
        const char* reply;
        const char* message; // what set leaves: none when the value is taken
        const char* after;   // what print shows next
    } cases[] = {
        {"right-margin", "0", "[right-margin must not be less than 1]", "78"},
        {"right-margin", "1", nullptr, "1"},
        {"left-margin", "0", nullptr, "0"},
        {"left-margin", "-1", "[left-margin must not be less than 0]", "0"},
        {"c-argument-indentation", "-1", nullptr, "-1"},
        {"c-argument-indentation", "-2", "[c-argument-indentation must not be less than -1]", "-1"},
        {"scroll-step", "-2", "[scroll-step must not be less than -1]", "0"},
        {"tab-width", "4x", "That's not a number!", "8"},
    };
    for (const auto& c : cases) {
        const std::string set = std::string("ESC xset\r") + c.name + "\r" + c.reply + "\r";
        if (c.message) {
            RunResult r = run_tarn(set);
            EXPECT_EQ(r.message, c.message) << c.name << " " << c.reply;
            EXPECT_GT(r.counts["beeps"].total, 0) << c.name;
        }
        EXPECT_EQ(run_tarn(set + print_keys(c.name)).message, printed(c.name, c.after))
            << c.name << " " << c.reply;
    }
}

TEST(Set, EmptyNumberReplyKeepsTheValue) {
    EXPECT_EQ(run_tarn("ESC xset\rright-margin\r\r" + print_keys("right-margin")).message,
              printed("right-margin", "78"));
    EXPECT_EQ(run_tarn("ESC xset\rright-margin\r").message, ": set right-margin ");
}

TEST(Set, ReadOnlyVariablesAreRefused) {
    for (const char* name : {"tarn-features", "tarn-compiled-with", "tarn-linked-with"}) {
        RunResult r = run_tarn(std::string("ESC xset\r") + name + "\r");
        EXPECT_EQ(r.message, std::string("[cannot set readonly variable ") + name + "]");
    }
}

TEST(Set, OnOffTogglesOnAnEmptyReplyAndTakesAWord) {
    const struct {
        const char* name;
        const char* replies; // one reply per set of the variable
        const char* value;   // shown by the last set and by print
    } cases[] = {
        {"wrap-search", "\r", "on"},
        {"wrap-search", "\r\r", "off"},
        {"auto-case-abbrev", "\r", "off"},
        {"wrap-search", "on\r", "on"},
        {"wrap-search", "OFF\r", "off"},
        {"wrap-search", "^R\r", "on"}, // the default is the opposite of the value
    };
    for (const auto& c : cases) {
        std::string keys;
        for (const char* reply = c.replies; *reply;) {
            const char* end = std::strchr(reply, '\r') + 1;
            keys += "ESC xset\r" + std::string(c.name) + "\r" + std::string(reply, end);
            reply = end;
        }
        EXPECT_EQ(run_tarn(keys).message, std::string(": set ") + c.name + " " + c.value) << keys;
        EXPECT_EQ(run_tarn(keys + print_keys(c.name)).message, printed(c.name, c.value)) << keys;
    }
}

TEST(Set, TextsUpToTheirCapacity) {
    // shell-flags holds 16 bytes: 15 characters fit, 16 are too long.
    const std::string fits(15, 'f'), too_long(16, 'g');
    const std::string set = "ESC xset\rshell-flags\r";
    EXPECT_EQ(run_tarn(set + fits + "\r" + print_keys("shell-flags")).message,
              printed("shell-flags", fits));
    EXPECT_EQ(run_tarn(set + too_long + "\r").message, "string too long");
    EXPECT_EQ(run_tarn(set + too_long + "\r" + print_keys("shell-flags")).message,
              printed("shell-flags", "-c"));
    // An empty reply empties the text; ^R brings back the current one to edit.
    EXPECT_EQ(run_tarn(set + "\r" + print_keys("shell-flags")).message, printed("shell-flags", ""));
    EXPECT_EQ(run_tarn(set + "^Rx\r" + print_keys("shell-flags")).message,
              printed("shell-flags", "-cx"));
}

TEST(Set, KeysAreReadAsOneKey) {
    EXPECT_EQ(run_tarn("ESC xset\rsearch-exit-char\r^[" + print_keys("search-exit-char")).message,
              printed("search-exit-char", "ESC"));
    // The new abort-char cancels a prompt; ^G is then an ordinary unbound key.
    RunResult r = run_tarn("ESC xset\rabort-char\r^CESC xfor^Cab");
    EXPECT_EQ(r.message, "[Aborted]");
    EXPECT_EQ(r.buffer().text(), "ab");
}

TEST(Set, FileNamesBecomeAbsolute) {
    RunResult r = run_tarn("ESC xset\rtag-file\rmy.tags\r" + print_keys("tag-file"));
    ASSERT_EQ(r.message.rfind(": print tag-file => /", 0), 0u) << r.message;
    EXPECT_EQ(r.message.substr(r.message.size() - 8), "/my.tags");
}

TEST(Set, FlagsChooseWhatIsRedrawn) {
    // tab-width clears the terminal; mode-line only redraws the mode lines.
    RunResult tab = run_tarn("\tx^AESC xset\rtab-width\r4\r");
    EXPECT_GT(tab.counts["clear_screens"].since_last_key, 0);
    EXPECT_EQ(tab.row(0), "    x");
    RunResult mode = run_tarn("ESC xset\rmode-line\rMODE %b\r");
    EXPECT_EQ(mode.counts["clear_screens"].since_last_key, 0);
    EXPECT_EQ(mode.screen[22].substr(0, 10), "MODE Main ");
    RunResult meta = run_tarn("ESC xset\rmeta-key\r\r");
    EXPECT_EQ(meta.counts["setups"].since_last_key, 1) << "the terminal set-up runs again";
}

TEST(Set, VariableNamePromptCompletesAndRemembersTheChoice) {
    EXPECT_EQ(run_tarn("ESC xset\rright 5\r" + print_keys("right-margin")).message,
              printed("right-margin", "5"));
    // The variable chosen before is the default of the next prompt (^R).
    EXPECT_EQ(run_tarn(print_keys("tab-width") + "ESC xprint\r^R\r").message,
              printed("tab-width", "8"));
    EXPECT_EQ(run_tarn("ESC xprint\rscroll\r").message, ": print scroll-");
}

TEST(InsertVariable, InsertsThePrintedValueAtPoint) {
    RunResult r =
        run_tarn("ab^BESC xinsert-variable\rtab-width\rESC xinsert-variable\rmode-line-s\r");
    EXPECT_EQ(r.buffer().text(), "a8onb");
    RunResult read_only = run_tarn("ESC xread-only-mode\rESC xinsert-variable\rtab-width\r");
    EXPECT_EQ(read_only.buffer().text(), "");
    EXPECT_EQ(read_only.message, "[Buffer is read-only]");
}

TEST(BufferPosition, ReportsLinesCharactersAndCursor) {
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"", "[\"[No file]\" line 1/1, char 0/0 (100%), cursor = 0/0]"},
        {"abc\rde^B", "[\"[No file]\" line 2/2, char 5/6 (83%), cursor = 1/2]"},
        {"abc\rde^[<", "[\"[No file]\" line 1/2, char 0/6 (0%), cursor = 0/3]"},
        {"\tx\r^P^E", "[\"[No file]\" line 1/2, char 2/3 (66%), cursor = 9/9]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_tarn(std::string(c.keys) + "ESC xbuffer-position\r").message, c.message)
            << c.keys;
    RunOptions o;
    o.files = {{"a.txt", "hello\nworld\n"}};
    o.args = {"a.txt"};
    EXPECT_EQ(run_tarn("^NESC xbuffer-position\r", o).message,
              "[\"a.txt\" line 2/3, char 6/12 (50%), cursor = 0/5]");
}

} // namespace
