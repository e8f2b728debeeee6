// Start-up files as a user writes them: "tarn.rc" in HOME is read at start, each line run as
// if typed; conditionals choose the lines; every failing line lands in "RC errors" with its
// file name and number while the lines after it still run; source reads further files.
// The rc files below create buffers with select-buffer, so the buffer list shows which lines ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "behaviour/runner.h"

namespace {

const char* const SIX_LINES = "one\ntwo\nthree\nfour\nfive\nsix\n";

// The rc file is written as "tarn.rc", the name that the error reports then carry; a.txt is there
// for scripts that need a file to move in.
RunOptions with_rc(const std::string& rc) {
    RunOptions o;
    o.files = {{"tarn.rc", rc}, {"a.txt", SIX_LINES}};
    return o;
}

// A run without the "RC errors" buffer gives "", the same as an empty one, so tests can compare
// the result with "" to mean that nothing failed.
std::string rc_errors(const RunResult& r) {
    const BufferState* b = r.find_buffer("RC errors");
    return b ? b->text() : "";
}

bool has_buffer(const RunResult& r, const std::string& name) {
    return r.find_buffer(name) != nullptr;
}

TEST(StartUpFile, LinesRunAsTypedAndFailuresAreReportedWithTheirLine) {
    RunResult r = run_tarn("^ZESC xprint\rright-margin\r",
                           with_rc("# a comment\n"
                                   "  \t\n"
                                   "visit-file a.txt\n"
                                   "define-macro two-down ^N^N\n"
                                   "execute-macro two-down\n"
                                   "1 next-line\n"
                                   "1next-line\n"
                                   "forward-character x\n"
                                   "bind-to-key end-of-line ^Z\n"
                                   "iffy\n"
                                   "set\n"
                                   "set right-margin 60")); // no newline after the last line
    ASSERT_TRUE(r.exhausted) << r.output;
    EXPECT_EQ(r.buffer().file_name.substr(r.buffer().file_name.size() - 5), "a.txt");
    EXPECT_EQ(r.buffer().point_line, 4) << "the macro's two lines and two more";
    EXPECT_EQ(r.buffer().point_char, 4);
    EXPECT_EQ(r.message, ": print right-margin => 60");
    // An ordinary command's report puts the message on a second line after a tab. "iffy" must be
    // reported as an unknown command, not taken for an "if" because of its first two letters.
    EXPECT_EQ(rc_errors(r), "tarn.rc:8:forward-character x\n"
                            "\t[junk at end of line, this_cmd = 0]\n"
                            "tarn.rc:10:iffy\n"
                            "\t[\"iffy\" unknown]\n"
                            "tarn.rc:11:set\n"
                            "\t[command line too short]\n");
    // Writing reports into the buffer must not leave it marked as changed.
    EXPECT_FALSE(r.find_buffer("RC errors")->modified);
}

TEST(StartUpFile, ConditionalsChooseTheLines) {
    // Keywords match in either case. In an "if" command quotes and backslashes group words, but
    // $HOME stays literal text. The ifenv pattern must match from the start of the value: with
    // TARN_T set to "yes", "^ye" matches and "es" does not. In a skipped block the nested
    // conditionals are still counted, so their else and endif are not taken for the outer ones; of
    // a, b, c and d only d is made.
    const struct {
        const char* rc;
        const char* ran; // the buffers made by the lines that ran, in order
    } cases[] = {
        {"IF true\nselect-buffer yes\nelse\nselect-buffer no\nendif\n", "yes"},
        {"if false\nselect-buffer yes\nElse\nselect-buffer no\nendif\n", "no"},
        {"if test \"a b\" = 'a b'\nselect-buffer quoted\nendif\n", "quoted"},
        {"if test a\\ b = \"a\\ b\"\nselect-buffer escaped\nendif\n", "escaped"},
        {"if test \"$HOME\" = '$HOME'\nselect-buffer unexpanded\nendif\n", "unexpanded"},
        {"ifenv TARN_T ^ye\nselect-buffer env\nendif\n", "env"},
        {"ifenv TARN_T es\nselect-buffer env\nendif\n", ""},
        {"ifenv TARN_UNSET .*\nselect-buffer env\nendif\n", ""},
        {"ifvar tarn-features .*:proc:.*\nselect-buffer proc\nendif\n", "proc"},
        {"ifvar tab 9\nselect-buffer nine\nelse\nselect-buffer eight\nendif\n", "eight"},
        {"if false\nif true\nselect-buffer a\nelse\nselect-buffer b\nendif\nselect-buffer c\n"
         "else\nselect-buffer d\nendif\n",
         "d"},
        {"if true\nifenv TARN_UNSET x\nelse\nselect-buffer inner-else\nendif\nendif\n",
         "inner-else"},
        {"if false\nif no-such-program-at-all\nendif\nendif\nselect-buffer after\n", "after"},
    };
    for (const auto& c : cases) {
        RunOptions o = with_rc(c.rc);
        o.env = {{"TARN_T", "yes"}};
        RunResult r = run_tarn("", o);
        ASSERT_TRUE(r.exhausted) << c.rc << r.output;
        // Just the two buffers named in the filter are left out, so a block that ran by mistake
        // adds its name here and breaks the comparison. Names are joined by single spaces, and ""
        // means that no block ran.
        std::string ran;
        for (const std::string& name : r.buffer_names())
            if (name != "Main" && name != "*minibuf*") ran += (ran.empty() ? "" : " ") + name;
        EXPECT_EQ(ran, c.ran) << c.rc;
    }
}

TEST(StartUpFile, ConditionalErrorsAreReportedAndReadingGoesOn) {
    // The cases also show which failing lines open a level. A malformed ifenv does not: its file
    // has no endif, yet no missing one is reported. An ifvar with an unknown variable, a badly
    // quoted if and an if whose program cannot start do: the endif after them is accepted without
    // an "Unexpected" report.
    const struct {
        const char* rc;
        const char* report; // the whole of "RC errors"
    } cases[] = {
        {"endif\n", "tarn.rc:1:endif\t[Unexpected `endif']\n"},
        {"else\n", "tarn.rc:1:else\t[Unexpected `else']\n"},
        {"if true\nelse\nelse\nendif\n", "tarn.rc:3:else\t[Unexpected `else']\n"},
        {"if false\nelse now\nendif\n", "tarn.rc:2:else now\t[malformed else]\n"},
        {"ifenv HOME\n", "tarn.rc:1:ifenv HOME\t[malformed ifenv]\n"},
        {"ifvar no-such-var x\nendif\n",
         "tarn.rc:1:ifvar no-such-var x\t[variable \"no-such-var\" unknown]\n"},
        {"if test \"ab\nendif\n", "tarn.rc:1:if test \"ab\tUnpaired quote in IF command\n"},
        {"if test 'ab\nendif\n", "tarn.rc:1:if test 'ab\tUnpaired quote in IF command\n"},
        {"if test \"ab\\\nendif\n", "tarn.rc:1:if test \"ab\\\tMisplaced \\ in IF command\n"},
        {"if test ab\\\nendif\n", "tarn.rc:1:if test ab\\\tMisplaced \\ in IF command\n"},
        {"if t 1 2 3 4 5 6 7 8 9 10 11\nendif\n",
         "tarn.rc:1:if t 1 2 3 4 5 6 7 8 9 10 11\tToo many args for IF shell command\n"},
        {"if no-such-program-at-all\nendif\n",
         "tarn.rc:1:if no-such-program-at-all\t[Spawn failed: IF]\n"},
        {"if true\nselect-buffer inside", "tarn.rc:2:select-buffer inside\n\t[Missing endif]\n"},
    };
    for (const auto& c : cases) {
        // A line after a complete file shows that reading went on past the failure.
        const std::string rc = c.rc;
        // The last case ends without a newline inside an open "if". Adding a line there would run
        // on into its last command and change the report, so it is run as it stands.
        const bool complete = rc.back() == '\n';
        RunResult r = run_tarn("", with_rc(complete ? rc + "select-buffer after\n" : rc));
        ASSERT_TRUE(r.exhausted) << rc << r.output;
        // Comparing the whole buffer also rules out a second, follow-on report for the same
        // mistake.
        EXPECT_EQ(rc_errors(r), c.report) << rc;
        // For the unterminated case no line was added, so there is no "after" buffer to look for.
        if (complete) {
            EXPECT_TRUE(has_buffer(r, "after")) << rc;
        }
    }
}

TEST(StartUpFile, NestingStopsAtThirtyOneLevels) {
    const struct {
        const char* last;
        const char* message;
    } cases[] = {
        {"if true", "[`if' nested too deeply]"},
        {"ifvar tab .", "[`if' nested too deeply]"},
        {"ifenv HOME .", "[`ifenv' nested too deeply]"},
    };
    for (const auto& c : cases) {
        std::string rc;
        for (int i = 0; i < 31; i++)
            rc += "if true\n";
        rc += std::string(c.last) + "\nselect-buffer deepest\n";
        RunResult r = run_tarn("", with_rc(rc));
        EXPECT_TRUE(has_buffer(r, "deepest")) << "31 levels are allowed";
        const std::string errors = rc_errors(r);
        // Only the start is compared, because none of the levels is closed and the end of the file
        // can add a report of its own.
        EXPECT_EQ(errors.rfind("tarn.rc:32:" + std::string(c.last) + "\t" + c.message + "\n", 0),
                  0u)
            << errors;
    }
}

TEST(StartUpFile, SourceReadsNestedFilesEachWithItsOwnState) {
    RunOptions o = with_rc("if true\nsource inner.rc\nselect-buffer outer-after\nendif\n");
    // "iffy" stands in the false block, so it must be skipped without an "unknown" report; the
    // exact comparison below would show one.
    o.files.push_back({"inner.rc", "if false\niffy\nendif\nendif\nselect-buffer inner-after\n"});
    RunResult r = run_tarn("", o);
    EXPECT_TRUE(has_buffer(r, "inner-after"));
    EXPECT_TRUE(has_buffer(r, "outer-after")) << "the inner endif does not close the outer if";
    EXPECT_EQ(rc_errors(r), "inner.rc:4:endif\t[Unexpected `endif']\n");
}

TEST(Source, ReadsTheNamedFileOrReportsAMissingOne) {
    RunOptions o;
    o.files = {{"other.rc", "select-buffer sourced\n"}};
    EXPECT_TRUE(has_buffer(run_tarn("ESC xsource\rother.rc\r", o), "sourced"));

    RunResult missing = run_tarn("ESC xsource\rmissing.rc\r", o);
    // The message gives the full path, whose directory depends on where the test runs, so its
    // beginning and its end are checked separately.
    EXPECT_EQ(missing.message.rfind("Couldn't read \"/", 0), 0u) << missing.message;
    EXPECT_NE(missing.message.find("/missing.rc\"."), std::string::npos) << missing.message;
    EXPECT_GT(missing.counts["beeps"].total, 0);

    // A numeric argument makes a missing file pass quietly, with neither the message nor a beep.
    RunResult ignored = run_tarn("^UESC xsource\rmissing.rc\r", o);
    EXPECT_EQ(ignored.message.find("Couldn't"), std::string::npos) << ignored.message;
    EXPECT_EQ(ignored.counts["beeps"].total, 0);
}

TEST(Source, IsRefusedFromWithinAMacro) {
    RunOptions o;
    o.files = {{"other.rc", "select-buffer sourced\n"}};
    // The source command is typed between ^X( and ^X), which records it, and ^Xe replays it. The
    // message checked is the last one, so it comes from the replay.
    RunResult r = run_tarn("^X(ESC xsource\rother.rc\r^X)ESC xselect-buffer\rMain\r^Xe", o);
    EXPECT_EQ(r.message.rfind("cannot source file /", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("/other.rc from within a macro"), std::string::npos) << r.message;
}

} // namespace

TEST(StartUpFile, TheSampleStartUpFileRunsCleanly) {
    // The sample is read from the source tree, so a change to it that makes one of its lines fail
    // also fails this test.
    std::ifstream in(std::string(TARN_SOURCE_DIR) + "/examples/tarn.rc");
    std::stringstream sample;
    sample << in.rdbuf();
    // A file that could not be opened also reads as "", and an empty rc file would pass the check
    // for no errors without testing anything.
    ASSERT_FALSE(sample.str().empty());
    RunOptions o = with_rc(sample.str());
    o.files.push_back({"x.c", "int x;\n"});
    o.args = {"x.c", "a.txt"};
    RunResult r = run_tarn("^X^Fa.txt\r^Xg3\rESC xprint\rright-margin\r", o);
    EXPECT_EQ(rc_errors(r), "");
    EXPECT_EQ(r.message, ": print right-margin => 72");
    EXPECT_EQ(r.buffer().point_line, 2);
    // x.c was visited in C mode
    RunResult c = run_tarn("", o);
    // The mode is looked for in the second row from the bottom, with the whole row printed on
    // failure.
    EXPECT_NE(c.row(c.rows - 2).find("(C)"), std::string::npos) << c.row(c.rows - 2);
}
