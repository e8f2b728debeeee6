// Completion as the user meets it: command names after ESC X (Tab only completes; space and
// Return accept a single match; an exact name wins), names from other tables by number, as new
// names and by default, and file names in a file prompt (bad extensions chosen last,
// directories continued into, the column listing of "?"); and the auto-execute table, whose
// commands run by name when a buffer gets a matching file name.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

// Notes such as " [ambiguous]" show for 0.7 seconds and then the prompt comes back, so they
// are read from the debug log, which records every message the display draws.
RunOptions logged(RunOptions o = {}) {
    o.args.insert(o.args.begin(), {"-D", "debug.log"});
    return o;
}

bool drew(const RunResult& r, const std::string& message) {
    auto log = r.files.find("debug.log");
    return log != r.files.end() && log->second.find("\"" + message + "\"\n") != std::string::npos;
}

TEST(CommandCompletion, TabCompletesThenReportsAmbiguous) {
    RunResult once = run_tarn("ESC xforw\t", logged());
    EXPECT_EQ(once.message, ": forward-");
    EXPECT_FALSE(drew(once, ": forward- [ambiguous]"));
    RunResult twice = run_tarn("ESC xforw\t\t", logged());
    EXPECT_EQ(twice.message, ": forward-");
    EXPECT_TRUE(drew(twice, ": forward- [ambiguous]"));
    EXPECT_TRUE(drew(run_tarn("ESC xexit-tarn\t", logged()), ": exit-tarn [complete]"));
    EXPECT_EQ(run_tarn("ESC xFORW\t").message, ": forward-"); // lower-cased first
}

TEST(CommandCompletion, UnknownNameIsCutBackToWhatSomeNameShares) {
    RunResult r = run_tarn("ESC xforwq\t", logged());
    EXPECT_TRUE(drew(r, ": forwq [unknown]"));
    EXPECT_EQ(r.message, ": forw");
}

TEST(CommandCompletion, SpaceAcceptsASingleMatchAndReturnAnExactName) {
    // set-mark then exchange-point-and-mark brings point back to where the mark went.
    EXPECT_EQ(run_tarn("abc^AESC xset-m ^E^X^X").buffer().point_char, 0);
    // set, although set-mark also begins with it: set asks for a variable.
    EXPECT_EQ(run_tarn("ESC xset\r").message, ": set ");
    EXPECT_EQ(run_tarn("abc def^AESC xforward-w\r").buffer().point_char, 3);
}

TEST(CommandCompletion, NamedCommandGetsTheNumericArgument) {
    EXPECT_EQ(run_tarn("abcdef^A^UESC xforward-c ").buffer().point_char, 4);
    EXPECT_EQ(run_tarn("abcdef^AESC 3ESC xforward-character\r").buffer().point_char, 3);
}

TEST(CommandCompletion, QuestionMarkListsTheMatches) {
    RunResult r = run_tarn("ESC xforward-s?");
    EXPECT_EQ(r.row(0), "forward-s-expression");
    EXPECT_EQ(r.row(1), "forward-sentence");
    // Into a buffer: the listing is the matches of what was typed, and the prompt goes on.
    RunResult buffered = run_tarn("ESC xset\rsend-typeout-to-buffer\ron\rESC xforward-s?");
    const BufferState* listing = buffered.find_buffer("Completion");
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->text(), "forward-s-expression\nforward-sentence\n");
    EXPECT_EQ(buffered.message, ": forward-s");
}

TEST(TableCompletion, BufferNamesByNumberNewAndDefault) {
    // select-buffer takes a unique beginning, a number and a new name, and its default
    // (the previous buffer) on an empty reply.
    const struct {
        const char* keys;
        const char* current;
    } cases[] = {
        {"^Xbone\r", "one"},
        {"^Xbone\r^Xb1\r", "Main"},
        {"^Xbone\r^Xb\r", "Main"},
        {"^Xbone\r^Xb4\r", "4"}, // no fourth buffer: a new name
        {"^Xbone\r^XbMa ", "Main"}, // space accepts the single match
        {"^Xbone\r^XbMa\r", "Ma"},  // Return takes a new name before a single match
    };
    for (const auto& c : cases) EXPECT_EQ(run_tarn(c.keys).buffer().name, c.current) << c.keys;
    RunResult listing = run_tarn("^Xbone\r^Xb?");
    EXPECT_EQ(listing.row(0), " 1 Main");
    EXPECT_EQ(listing.row(1), " 2 *minibuf*");
    EXPECT_EQ(listing.row(2), " 3 one");
    EXPECT_EQ(run_tarn("^Xbone\r^Xb").message, ": select-buffer (default Main) ");
}

RunOptions with_files(std::initializer_list<const char*> names) {
    RunOptions o;
    for (const char* n : names) o.files.emplace_back(n, "x\n");
    return o;
}

constexpr const char* FILE_PROMPT = ": find-file ";

TEST(FileCompletion, BadExtensionsComeLast) {
    struct Case {
        std::initializer_list<const char*> files;
        const char* keys;
        const char* reply;
        const char* note; // drawn after the reply, or none
    };
    const Case cases[] = {
        {{"readme.txt", "readme.obj"}, "^X^Frea ", "readme.txt", nullptr},
        {{"readme.txt", "readme.obj"}, "^X^Frea  ", "readme.txt", " [Unique]"},
        {{"prog.exe"}, "^X^Fp ", "prog.exe", nullptr},
        {{"prog.exe"}, "^X^Fp  ", "prog.exe", " [!Unique]"},
        {{"Makefile", "main.c"}, "^X^Fma\t", "ma", " [Ambiguous]"},
        {{"Makefile", "x.c"}, "^X^Fma ", "Makefile", nullptr}, // the name's letter case
        {{"a.c"}, "^X^Fq ", "q", " [No match]"},
        {{"src/a.c"}, "^X^Fsr a ", "src/a.c", nullptr}, // into the directory and on
    };
    for (const Case& c : cases) {
        RunResult r = run_tarn(c.keys, logged(with_files(c.files)));
        EXPECT_EQ(r.message, std::string(FILE_PROMPT) + c.reply) << c.keys;
        if (c.note) {
            EXPECT_TRUE(drew(r, std::string(FILE_PROMPT) + c.reply + c.note)) << c.keys;
        }
    }
}

TEST(FileCompletion, BadExtensionsHiddenWhenNotDisplayed) {
    RunOptions o = with_files({"prog.exe", "x.c"});
    const std::string off = "ESC xset\rdisplay-filenames-with-bad-extensions\roff\r";
    EXPECT_TRUE(drew(run_tarn(off + "^X^Fp ", logged(o)), ": find-file p [No match]"));
    RunResult listing = run_tarn(off + "^X^F?", o);
    for (int row = 0; row < listing.rows; row++)
        EXPECT_EQ(listing.row(row).find("prog.exe"), std::string::npos) << listing.row(row);
}

TEST(FileCompletion, UnknownDirectoryIsNamedAbsolutely) {
    RunResult r = run_tarn("^X^Fnodir/x ", logged());
    const std::string& log = r.files["debug.log"];
    std::size_t at = log.find(": find-file nodir/x [Unknown directory: /");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.substr(log.find(']', at) - 6, 8), "/nodir]\"");
}

TEST(FileCompletion, ListingFillsDownTheColumns) {
    // 23 files and "./" and "../": 25 names, the longest of 12 characters, so on 80 columns
    // the columns are 16 wide, 4 of them, 7 rows.
    RunOptions o;
    for (int i = 0; i < 22; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "n%02d", i);
        o.files.emplace_back(name, "");
    }
    o.files.emplace_back("longname.txt", "");
    RunResult r = run_tarn("^X^F?", o);
    EXPECT_EQ(r.row(0), "(! means file will not be chosen unless typed explicitly)");
    EXPECT_EQ(r.row(1), "Possible completions (in .):");
    // Sorted: ../ ./ longname.txt n00 ... n21.
    EXPECT_EQ(r.row(2), "!../            n04             n11             n18");
    EXPECT_EQ(r.row(3), "!./             n05             n12             n19");
    EXPECT_EQ(r.row(4), "longname.txt    n06             n13             n20");
    EXPECT_EQ(r.row(8), "n03             n10             n17");
    EXPECT_EQ(r.row(9), "--end--");
}

std::string mode_line(const RunResult& r) { return r.row(r.rows - 2); }

TEST(AutoExecute, RunsForANewMatchingNameOnly) {
    const std::string c_files = "ESC xauto-execute-command\rc-mode\r.*\\.c$\r";
    EXPECT_NE(mode_line(run_tarn(c_files + "^X^Fx.c\r")).find("(C)"), std::string::npos);
    EXPECT_EQ(mode_line(run_tarn(c_files + "^X^Fx.txt\r")).find("(C)"), std::string::npos);
    // Renamed from x.c to y.c: the old name matched too, so the entry does not run again.
    RunResult renamed = run_tarn(c_files + "^X^Fx.c\rESC xtext-mode\r^X^Wy.c\r");
    EXPECT_NE(renamed.buffer().file_name.find("/y.c"), std::string::npos);
    EXPECT_NE(mode_line(renamed).find("(Text)"), std::string::npos) << mode_line(renamed);
    // No pattern: every name.
    const std::string any = "ESC xauto-execute-command\rc-mode\r\r";
    EXPECT_NE(mode_line(run_tarn(any + "^X^Fnotes\r")).find("(C)"), std::string::npos);
}

TEST(AutoExecute, AtMostTwentyDistinctEntries) {
    auto entry = [](int n) {
        return "ESC xauto-execute-command\rc-mode\rp" + std::to_string(n) + "\r";
    };
    std::string twenty;
    for (int i = 1; i <= 20; i++) twenty += entry(i);
    // The same entry again changes nothing; a 21st distinct one is refused.
    EXPECT_EQ(run_tarn(twenty + entry(7) + "x").buffer().text(), "x");
    RunResult r = run_tarn(twenty + entry(21));
    EXPECT_EQ(r.message, "Too many auto-executes, max 20.");
    // Another argument makes another entry.
    EXPECT_EQ(run_tarn(twenty + "^U" + entry(7)).message, "Too many auto-executes, max 20.");
}

TEST(AutoExecute, BadPatternIsRefusedAndFilesStillOpen) {
    // A mistyped pattern must not make every later visit fail on it.
    RunResult r = run_tarn("ESC xauto-execute-command\rc-mode\r\\\\(\r");
    EXPECT_EQ(r.message, "Unmatched \\(.");
    // A name that the shared start-up file gives no mode.
    r = run_tarn("ESC xauto-execute-command\rc-mode\r\\\\(\r^X^Fx.y\r");
    EXPECT_EQ(r.buffer().name, "x.y");
    EXPECT_EQ(mode_line(r).find("(C)"), std::string::npos) << mode_line(r);
}

} // namespace
