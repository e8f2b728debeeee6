// Running programs from the headless editor: shell commands into buffers, typeout and
// nowhere, the filter over the region, the environment handed to the programs, and the
// failures that stop a run. The programs are tiny shell commands (printf, sort, env).
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

RunResult run(const std::string& keys, RunOptions o = {}) {
    RunResult r = run_tarn(keys, o);
    EXPECT_EQ(r.exit_status, 0) << r.output; // a crash or a sanitizer report
    return r;
}

std::string text_of(const RunResult& r, const std::string& buffer) {
    const BufferState* b = r.find_buffer(buffer);
    return b ? b->text() : "<no buffer " + buffer + ">";
}

// Temporary files go to HOME/t, so that whatever a run leaves behind shows in r.files; the
// recovery refresh at the pause after the keys, which would add its files there, is off.
const char* const PRIVATE_TMP = "ESC xset\rtmp-file-pathname\rt\rESC xset\rsync-idle\r0\r";

RunOptions with_private_tmp() {
    RunOptions o;
    o.files = {{"t/keep", ""}};
    return o;
}

} // namespace

TEST(ShellCommand, OutputGoesToTheBufferNamedAfterTheCommand) {
    const struct {
        const char* command;
        const char* buffer;
        const char* text;
        const char* message;
    } cases[] = {
        {"printf 'a\\\\nb\\\\n'", "[printf]", "a\nb\n", "[printf 'a\\nb\\n': completed successfully]"},
        // the output is in the buffer before the status is reported
        {"  echo out; exit 2", "[echo]", "out\n", "[  echo out; exit 2: exited with 2]"},
        // standard error goes with standard output; a last line without newline is kept
        {"/bin/echo err >&2; printf tail", "[echo]", "err\ntail", nullptr},
        // standard input is empty, so a program that reads it ends at once
        {"cat", "[cat]", "", "[cat: completed successfully]"},
    };
    for (const auto& c : cases) {
        RunResult r = run(std::string("^X!") + c.command + "\r");
        EXPECT_EQ(text_of(r, c.buffer), c.text) << c.command;
        if (c.message) {
            EXPECT_EQ(r.message, c.message) << c.command;
        }
        // the cursor is back in the window it came from, the output shown in another
        EXPECT_EQ(r.buffer().name, "Main") << c.command;
        EXPECT_NE(r.screen[r.rows - 2].find(c.buffer), std::string::npos) << c.command;
    }
}

TEST(ShellCommand, TheCommandReachesTheShellWholeAndUnquoted) {
    // a long command is not cut, and its own quotes keep their meaning
    const std::string word(300, 'w');
    RunResult r = run("^X!echo \"" + word + "\" 'a  b'\r");
    EXPECT_EQ(text_of(r, "[echo]"), word + " a  b\n");
}

TEST(ShellCommand, ArgumentAddsAtPointAndDefaultIsTheLastCommand) {
    // without an argument the buffer is emptied first; with one the output is added at point
    EXPECT_EQ(text_of(run("^X!echo one\r^X!\r"), "[echo]"), "one\n");
    EXPECT_EQ(text_of(run("^X!echo one\r^U^X!\r"), "[echo]"), "one\none\n");
}

TEST(ShellCommand, ToBufferAsksBeforeOverwritingAnotherKind) {
    RunOptions o;
    o.files = {{"a.txt", "keep\n"}};
    o.args = {"a.txt"};
    // a file buffer is not overwritten without a yes; a no runs nothing
    RunResult no = run("ESC xshell-command-to-buffer\ra.txt\recho new\rn", o);
    EXPECT_EQ(text_of(no, "a.txt"), "keep\n");
    RunResult yes = run("ESC xshell-command-to-buffer\ra.txt\recho new\ryes\r", o);
    EXPECT_EQ(text_of(yes, "a.txt"), "new\n");
    // a process buffer is emptied without asking
    RunResult again = run("ESC xshell-command-to-buffer\rout\recho 1\r"
                          "ESC xshell-command-to-buffer\rout\recho 2\r");
    EXPECT_EQ(text_of(again, "out"), "2\n");
    EXPECT_EQ(run("ESC xshell-command-to-buffer\r\r").message, "[No default]");
}

TEST(ShellCommand, TypeoutAndNoBuffer) {
    RunResult shown = run("ESC xshell-command-with-typeout\rprintf 'x\\\\ny\\\\n'; exit 3\r");
    EXPECT_EQ(shown.row(0), "x");
    EXPECT_EQ(shown.row(1), "y");
    EXPECT_EQ(shown.row(2), "[printf 'x\\ny\\n'; exit 3: exited with 3]");
    RunResult dropped = run("ESC xshell-command-no-buffer\recho gone\r");
    EXPECT_EQ(dropped.buffer_names(), (std::vector<std::string>{"Main", "*minibuf*"}));
    EXPECT_EQ(dropped.message, "[echo gone: completed successfully]");
}

TEST(ShellCommand, WrapProcessLinesSplitsAtTheScreenWidth) {
    const std::string print200 = "^X!printf '%0200d\\\\n' 0\r";
    const std::string zeros79(79, '0');
    EXPECT_EQ(text_of(run("ESC xset\rwrap-process-lines\ron\r" + print200), "[printf]"),
              zeros79 + "\n" + zeros79 + "\n" + std::string(42, '0') + "\n");
    EXPECT_EQ(text_of(run(print200), "[printf]"), std::string(200, '0') + "\n");
    // In the utf-8 mode the width is columns and a split never falls inside a character: 100
    // "é" (200 bytes) and 50 ideographs of two columns each.
    const std::string utf8_on = "ESC xset\rutf-8\ron\rESC xset\rwrap-process-lines\ron\r";
    std::string e79, cjk39;
    for (int i = 0; i < 79; i++) e79 += "\xc3\xa9";
    for (int i = 0; i < 39; i++) cjk39 += "\xe6\xbc\xa2";
    EXPECT_EQ(text_of(run(utf8_on + "^X!printf '%.0s\\\\303\\\\251' $(seq 100)\r"), "[printf]"),
              e79 + "\n" + e79.substr(0, 21 * 2));
    EXPECT_EQ(text_of(run(utf8_on + "^X!printf '%.0s\\\\346\\\\274\\\\242' $(seq 50)\r"), "[printf]"),
              cjk39 + "\n" + cjk39.substr(0, 11 * 3));
}

TEST(ShellCommand, FailuresToStart) {
    RunOptions o;
    o.files = {{"notexec", "echo hi\n"}};
    // a shell that does not exist stops the run before anything else
    RunResult missing = run("ESC xset\rshell\r/nonexistent/sh\r^X!echo x\r", o);
    EXPECT_EQ(missing.message, "[Couldn't access /nonexistent/sh: No such file or directory]");
    EXPECT_EQ(missing.find_buffer("[echo]"), nullptr);
    // one that cannot be started still gives its (empty) output and a negative status
    RunResult refused = run("ESC xset\rshell\rnotexec\r^X!echo x\r", o);
    EXPECT_EQ(refused.message, "[echo x: not executed -1]");
    EXPECT_EQ(text_of(refused, "[echo]"), "");
    // a missing temporary directory is named with the purpose of the file
    RunResult no_tmp = run("ESC xset\rtmp-file-pathname\rnowhere\r^X!echo x\r");
    EXPECT_NE(no_tmp.message.find("/home/nowhere/tp"), std::string::npos) << no_tmp.message;
    EXPECT_NE(no_tmp.message.find("\" for filter buffer: No such file or directory (2)"),
              std::string::npos)
        << no_tmp.message;
    // after every failure the editor still runs programs
    EXPECT_EQ(text_of(run("ESC xset\rtmp-file-pathname\rnowhere\r^X!echo x\r"
                          "ESC xset\rtmp-file-pathname\r.\r^X!echo y\r"),
                      "[echo]"),
              "y\n");
}

TEST(FilterRegion, ReplacesTheRegionAndYankPopGivesItBack) {
    RunOptions o = with_private_tmp();
    o.files.push_back({"s.txt", "top\nc\nb\na\n"});
    o.args = {"s.txt"};
    const std::string filter = std::string(PRIVATE_TMP) + "^N^@ESC >ESC xfilter-region\rsort\r";
    RunResult sorted = run(filter, o);
    EXPECT_EQ(text_of(sorted, "s.txt"), "top\na\nb\nc\n");
    EXPECT_EQ(sorted.message, "[sort: completed successfully]");
    EXPECT_EQ(sorted.buffer().name, "s.txt");
    EXPECT_EQ(text_of(run(filter + "ESC Y", o), "s.txt"), "top\nc\nb\na\n");
    EXPECT_EQ(text_of(run(filter + "^_", o), "s.txt"), "top\nc\nb\na\n"); // one undo
    // no temporary file is left behind
    EXPECT_EQ(sorted.files.size(), 2u);
    EXPECT_EQ(sorted.files.count("t/keep"), 1u);
    // a failing filter keeps its message; the old text is the current kill and comes back
    const std::string failing = std::string(PRIVATE_TMP) + "ESC xset\rshell\r/nonexistent/sh\r"
                                "^N^@ESC >ESC xfilter-region\rsort\r";
    RunResult failed = run(failing, o);
    EXPECT_EQ(failed.message, "[Couldn't access /nonexistent/sh: No such file or directory]");
    EXPECT_EQ(text_of(failed, "s.txt"), "top\n");
    EXPECT_EQ(failed.files.size(), 2u);
    EXPECT_EQ(text_of(run(failing + "^Y", o), "s.txt"), "top\nc\nb\na\n");
    EXPECT_EQ(run("ESC xfilter-region\r").message, "No mark.");
}

TEST(Environment, ExportUnsetAndShow) {
    RunOptions o;
    o.env = {{"TARN_INHERITED", "yes"}};
    const std::string list = "^X!env | grep \\^TARN_ | sort\r";
    const struct {
        const char* keys;
        const char* listed;
    } cases[] = {
        {"", "TARN_INHERITED=yes\n"},
        // the same name twice leaves one entry with the last value
        {"ESC xproc-env-export\rTARN_A=1\rESC xproc-env-export\rTARN_A=2\r",
         "TARN_A=2\nTARN_INHERITED=yes\n"},
        // unsetting a name keeps the names it is a prefix of; a NAME=value names nothing
        {"ESC xproc-env-export\rTARN_A=1\rESC xproc-env-export\rTARN_AB=2\r"
         "ESC xproc-env-unset\rTARN_A\rESC xproc-env-unset\rTARN_AB=2\r",
         "TARN_AB=2\nTARN_INHERITED=yes\n"},
        // inherited entries can go too; a text without "=" changes nothing
        {"ESC xproc-env-unset\rTARN_INHERITED\rESC xproc-env-export\rTARN_B\r", ""},
        // the default is the last answer
        {"ESC xproc-env-export\rTARN_C=3\rESC xproc-env-unset\rTARN_C\r"
         "ESC xproc-env-export\r\r",
         "TARN_C=3\nTARN_INHERITED=yes\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(run(std::string(c.keys) + list, o), "[env]"), c.listed) << c.keys;
    // the listing shows added entries after the inherited ones, in the order added
    RunResult shown = run("ESC xproc-env-export\rTARN_Y=1\rESC xproc-env-export\rTARN_X=2\r"
                          "ESC xset\rsend-typeout-to-buffer\ron\rESC xproc-env-show\r",
                          o);
    const std::string listing = text_of(shown, "subshell environment");
    const auto inherited = listing.find("TARN_INHERITED=yes\n");
    ASSERT_NE(inherited, std::string::npos) << listing;
    EXPECT_NE(listing.find("TARN_Y=1\nTARN_X=2\n", inherited), std::string::npos) << listing;
}
