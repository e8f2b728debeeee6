// Compiling and stepping through errors, and spelling, in the headless editor. The compiler
// and the spelling checker are small shell scripts placed in HOME; the error messages are
// read from buffers, so every form the default pattern knows is shown by where point lands.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

std::string numbered_lines(const std::string& prefix, int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\n";
    return text;
}

// foo.c and bar.c of 30 lines each ("foo 1" ...), and a list of messages about them.
RunOptions sources(const std::string& messages) {
    RunOptions o;
    o.files = {{"foo.c", numbered_lines("foo ", 30)},
               {"bar.c", numbered_lines("bar ", 30)},
               {"errs", messages}};
    o.args = {"errs"};
    return o;
}

const char* const MESSAGES = "foo.c:12: first\n"
                             "foo.c:12: same line again\n"
                             "foo.c:20: later\n"
                             "foo.c:12: back again\n"
                             "\"bar.c\", line 7: syntax error\n"
                             "noise without a line number\n"
                             "bar.c(3): error\n"
                             "ld:: bar.c(5)\n"
                             "warning ( bar.c(9) ), unused\n"
                             "foo.c:99: beyond the end\n";

RunResult run(const std::string& keys, const RunOptions& o) {
    RunResult r = run_tarn(keys, o);
    EXPECT_EQ(r.exit_status, 0) << r.output; // a crash or a sanitizer report
    return r;
}

} // namespace

TEST(Errors, ParseAndStepThroughEveryForm) {
    const struct {
        int steps;
        const char* buffer;
        int line; // index of the target line
    } cases[] = {
        {0, "foo.c", 11},
        // the repeated message about line 12 gave no entry of its own
        {1, "foo.c", 19},
        // counted back from the previous target
        {2, "foo.c", 11},
        {3, "bar.c", 6},
        {4, "bar.c", 2},
        {5, "bar.c", 4},
        {6, "bar.c", 8},
        // past the end of the file: its last line
        {7, "foo.c", 30},
    };
    for (const auto& c : cases) {
        std::string keys = "ESC xparse-errors\r";
        for (int i = 0; i < c.steps; ++i) keys += "^X^N";
        RunResult r = run(keys, sources(MESSAGES));
        EXPECT_EQ(r.buffer().name, c.buffer) << c.steps;
        EXPECT_EQ(r.buffer().point_line, c.line) << c.steps;
        EXPECT_EQ(r.buffer().point_char, 0) << c.steps;
    }
    // a numeric argument moves that many entries, both ways
    RunResult r = run("ESC xparse-errors\r^U3^X^N^X^P", sources(MESSAGES));
    EXPECT_EQ(r.buffer().name, "foo.c");
    EXPECT_EQ(r.buffer().point_line, 11);
}

TEST(Errors, TheMessageIsShownAtTheTopOfTheErrorWindow) {
    RunResult r = run("ESC xparse-errors\r^X^N^X^N", sources(MESSAGES));
    EXPECT_EQ(r.buffer().name, "foo.c");
    EXPECT_EQ(r.row(0), "foo.c:12: back again");
    // the error window is sized by error-window-size: 20% of 24 rows, plus one
    EXPECT_EQ(r.attr_row(4)[0], 'm');
    EXPECT_EQ(r.attr_row(r.rows - 2)[0], 'm');
    EXPECT_EQ(r.find_buffer("errs")->point_line, 3);
}

TEST(Errors, EndsOfTheListAndAnEmptyList) {
    RunResult last = run("ESC xparse-errors\r^U7^X^N^X^N", sources(MESSAGES));
    EXPECT_EQ(last.message, "You're at the last error.");
    EXPECT_EQ(last.buffer().point_line, 30);
    RunResult first = run("ESC xparse-errors\r^X^P", sources(MESSAGES));
    EXPECT_EQ(first.message, "You're at the first error.");
    EXPECT_EQ(first.buffer().point_line, 11);
    for (const char* keys : {"^X^N", "^X^P", "ESC xcurrent-error\r"})
        EXPECT_EQ(run(keys, sources(MESSAGES)).message, "No errors!") << keys;
    // a buffer without messages gives an empty list
    EXPECT_EQ(run("ESC xparse-errors\r^X^N", sources("all fine\n")).message, "No errors!");
}

TEST(Errors, EntriesWhoseLinesWentAreSkipped) {
    // At the message about bar.c line 7, lines 6 to 8 go, and that message's target with them.
    const std::string cut = "ESC xparse-errors\r^U3^X^N^P^@^U3^N^W";
    RunResult shown = run(cut + "ESC xcurrent-error\r", sources(MESSAGES));
    EXPECT_EQ(shown.counts["beeps"].since_last_key, 1);
    EXPECT_EQ(shown.buffer().point_line, 5);
    // stepping onto it goes on to the next entry
    RunResult stepped = run(cut + "^X^P^X^N", sources(MESSAGES));
    EXPECT_EQ(stepped.buffer().name, "bar.c");
    EXPECT_EQ(stepped.buffer().point_line, 2);
    // killing the error buffer empties the list
    EXPECT_EQ(run("ESC xparse-errors\rESC xdelete-buffer\rerrs\r^X^N", sources(MESSAGES)).message,
              "No errors!");
}

TEST(Errors, AKilledFileBuffersEntriesAreSteppedOver) {
    RunOptions o = sources("foo.c:1: a\nbar.c:2: b\nfoo.c:3: c\n");
    o.args = {"-p", "errs"};
    const std::string kill = "^Xkfoo.c\r";
    RunResult next = run(kill + "^X^N", o);
    EXPECT_EQ(next.buffer().name, "bar.c");
    EXPECT_EQ(next.buffer().point_line, 1);
    // the last entry went with foo.c: stepping onto it only rings the bell
    RunResult past = run(kill + "^X^N^X^N", o);
    EXPECT_EQ(past.counts["beeps"].since_last_key, 1);
    EXPECT_EQ(past.buffer().name, "bar.c");
    // and back from there to the entry that is still valid
    RunResult back = run(kill + "^X^N^X^N^X^P", o);
    EXPECT_EQ(back.buffer().name, "bar.c");
    EXPECT_EQ(back.counts["beeps"].since_last_key, 0);
    EXPECT_EQ(back.find_buffer("foo.c"), nullptr);
    // the same once foo.c's line records were taken back for reuse, as reading a long file does
    o.files.push_back({"big.txt", numbered_lines("big ", 2000)});
    RunResult reused = run(kill + "^X^Fbig.txt\r^X^N", o);
    EXPECT_EQ(reused.buffer().name, "bar.c");
    EXPECT_EQ(reused.buffer().point_line, 1);
}

TEST(Errors, SwitchParsesAFileOfMessages) {
    RunOptions o = sources(MESSAGES);
    o.args = {"-p", "errs"};
    RunResult r = run("", o);
    EXPECT_EQ(r.buffer().name, "foo.c");
    EXPECT_EQ(r.buffer().point_line, 11);
}

namespace {

// A compiler that reports one error in foo.c and fails.
RunOptions with_compiler(const std::string& script) {
    RunOptions o = sources("");
    o.args = {};
    o.files.push_back({"build.sh", script});
    o.files.push_back({"fakecc", script});
    return o;
}

const char* const FAILING_BUILD = "printf 'foo.c:3: bad\\n'; exit 1\n";
// Asks for the command with an argument: the remembered one arrives in the reply, and goes.
const char* const ASK_FOR = "^U^X^E^A^K";

} // namespace

TEST(Compile, RunsTheCommandAndGoesToTheFirstError) {
    RunResult r = run(std::string(ASK_FOR) + "sh build.sh\r", with_compiler(FAILING_BUILD));
    EXPECT_EQ(r.buffer().name, "foo.c");
    EXPECT_EQ(r.buffer().point_line, 2);
    const BufferState* out = r.find_buffer("[sh]");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->text(), "foo.c:3: bad\n");
    // without errors the cursor stays in the window it started in
    RunResult clean = run(std::string(ASK_FOR) + "sh build.sh\r", with_compiler("echo fine\n"));
    EXPECT_EQ(clean.buffer().name, "Main");
    EXPECT_EQ(clean.message, "[sh build.sh: completed successfully]");
}

TEST(Compile, AsksUnlessTheCommandNamesACompiler) {
    const struct {
        const char* command;
        bool asks_again;
    } cases[] = {
        {"sh fakecc", false},
        {"sh build.sh", true},
    };
    for (const auto& c : cases) {
        RunResult r = run(std::string(ASK_FOR) + c.command + "\r^X^E", with_compiler("exit 0\n"));
        const bool asked = r.row(r.rows - 1).rfind("Compilation command: ", 0) == 0;
        EXPECT_EQ(asked, c.asks_again) << c.command << ": " << r.row(r.rows - 1);
        // the question that comes without an argument rings the bell; the answer comes typed in
        EXPECT_EQ(r.counts["beeps"].since_last_key, c.asks_again ? 1 : 0) << c.command;
        if (asked) {
            EXPECT_EQ(r.row(r.rows - 1), std::string("Compilation command: ") + c.command);
        }
    }
}

TEST(Compile, SavesModifiedFilesFirst) {
    RunOptions o = with_compiler("cat foo.c | head -1\n");
    o.args = {"foo.c"};
    RunResult r = run(std::string("X") + ASK_FOR + "sh build.sh\r", o);
    EXPECT_EQ(r.files["foo.c"].substr(0, 6), "Xfoo 1");
    EXPECT_EQ(r.find_buffer("[sh]")->text(), "Xfoo 1\n");
}

namespace {

// The checker lists two words, but only when its argument names the file.
RunOptions with_speller(const std::string& file) {
    RunOptions o;
    o.files = {{file, "teh cat\nsaw teh wrld\nstehp\n"},
               {"spell.sh", "test -f \"$1\" && printf 'teh\\nwrld\\n'\n"}};
    o.args = {file};
    return o;
}

const char* const SPELLER = "ESC xset\rspell-command-format\rsh spell.sh %s\r";

} // namespace

TEST(Spell, StepsThroughTheWordsLeftInTheList) {
    // the second word is deleted from the list in the recursive edit
    const std::string keys = std::string(SPELLER) + "ESC xspell-buffer\r^N^K^K^X^C";
    for (const char* file : {"doc.txt", "it's a doc.txt"}) {
        RunResult r = run(keys, with_speller(file));
        EXPECT_EQ(r.buffer().name, file);
        EXPECT_EQ(r.buffer().point_line, 0) << file;
        EXPECT_EQ(r.buffer().point_char, 3) << file;
        EXPECT_EQ(r.message, "Finding misspelled words ... Done.");
        RunResult next = run(keys + "^X^N", with_speller(file));
        EXPECT_EQ(next.buffer().point_line, 1) << file;
        EXPECT_EQ(next.buffer().point_char, 7) << file;
        // "stehp" holds the word but not as a whole word, and "wrld" is gone from the list
        EXPECT_EQ(run(keys + "^X^N^X^N", with_speller(file)).message, "You're at the last error.");
    }
}

TEST(Spell, RefusalsAndTheListFromAnotherBuffer) {
    const char* bad_formats[] = {"spell %s %s", "spell %d", "spell", "spell %%s", "spell %"};
    for (const char* format : bad_formats) {
        RunResult r = run(std::string("ESC xset\rspell-command-format\r") + format +
                              "\rESC xspell-buffer\r",
                          with_speller("doc.txt"));
        EXPECT_EQ(r.message, "spell-command-format needs one %s with no other format characters")
            << format;
    }
    EXPECT_EQ(run_tarn("ESC xspell-buffer\r").message, "no file name");
    // a file name is never cut: the checker would look at some other file
    RunResult long_name = run(std::string(SPELLER) + "ESC xspell-buffer\r",
                              with_speller(std::string(90, 'd') + "/doc.txt"));
    EXPECT_EQ(long_name.message, "[Spell command too long]");
    // the words of the current buffer, looked for in another one
    RunOptions o = with_speller("doc.txt");
    // an empty line in the list names no word
    o.files.push_back({"words", "\nwrld\n"});
    o.args = {"doc.txt", "words"};
    RunResult r = run("^X^Fwords\rESC xparse-spelling-errors-in-buffer\rdoc.txt\r", o);
    EXPECT_EQ(r.buffer().name, "doc.txt");
    EXPECT_EQ(r.buffer().point_line, 1);
    EXPECT_EQ(r.buffer().point_char, 12);
}
