// The help commands as a user meets them: what a key runs, the bindings listing with its runs
// and prefixes, the documentation entries of cmds.txt (the shipped one and small ones placed
// in a share directory of the test's own), and apropos. Listings go to a buffer here
// (send-typeout-to-buffer), so their lines can be read back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "behaviour/runner.h"

namespace {

// These keys go before the command whose listing is read. The last \r leaves the value empty.
const std::string to_buffer = "ESC xset\rsend-typeout-to-buffer\r\r";

// A buffer that was never made gives an empty vector, so tests check the size before indexing. The
// lines are copied, so they stay valid when the RunResult is reassigned.
std::vector<std::string> listing(const RunResult& r, const std::string& name) {
    const BufferState* b = r.find_buffer(name);
    return b ? b->lines : std::vector<std::string>{};
}

// The whole line must match, padding and trailing blanks included.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Text of the given width or longer comes back unchanged; without the comparison the unsigned
// subtraction would wrap to a huge count. pad(" ^@", 18) adds 15 spaces to 3 characters, and the
// space that starts the expected name puts that name at column 19.
std::string pad(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// A share directory of the test's own holding the given cmds.txt; use_share makes it the one
// help reads.
RunOptions with_docs(const std::string& contents) {
    RunOptions o;
    o.files = {{"share/cmds.txt", contents}};
    return o;
}
// The value typed here has to stay the directory part of the path in with_docs, and it must be set
// before the describe command runs.
const std::string use_share = "ESC xset\rshare-dir-pathname\rshare\r";

} // namespace

TEST(DescribeKey, NamesWhatTheSequenceRunsAndRunsNothing) {
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"^X^F", ": describe-key ^X ^F is bound to find-file."},
        {"^A", ": describe-key ^A is bound to beginning-of-line."},
        {"ESC x", ": describe-key ESC x is bound to execute-named-command."},
        {"^X^Z", ": describe-key ^X ^Z is unbound."},
        {"^C", ": describe-key ^C is unbound."},
    };
    // The buffers that start-up leaves (its prompts make "*minibuf*"), and no more.
    const std::vector<std::string> at_start = run_tarn("").buffer_names();
    for (const auto& c : cases) {
        RunResult r = run_tarn(std::string("^X?") + c.keys);
        EXPECT_EQ(r.message, c.message) << c.keys;
        EXPECT_EQ(r.buffer_names(), at_start) << c.keys;
    }
}

TEST(DescribeKey, LocalBindingComesFirst) {
    // The first ^A answers the prompt for the key to bind; the second is the key being described.
    // Globally ^A is beginning-of-line, so the message shows which map was consulted first.
    RunResult r = run_tarn("ESC xlocal-bind-to-key\rend-of-line\r^A^X?^A");
    EXPECT_EQ(r.message, ": describe-key ^A is bound to end-of-line.");
}

TEST(DescribeBindings, RunsPrefixesAndSpecialKeys) {
    RunResult r = run_tarn(to_buffer + "ESC xdescribe-bindings\r");
    std::vector<std::string> lines = listing(r, "Key Bindings");
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : {
             // Neighbouring keys share a line only while their binding is the same: space to "("
             // is one run, ")" breaks it, and the next starts at "*".
             pad(" ^@", 18) + " set-mark",
             pad(" [ -(]", 18) + " self-insert", // a run of keys with one binding
             pad(" )", 18) + " paren-flash",     // between two runs, on a line of its own
             pad(" [*-\\]", 18) + " self-insert",
             pad(" ESC ^@", 18) + " set-mark", // the prefix's key text comes first
             pad(" ESC ?", 18) + " describe-command", pad(" ^X ^F", 18) + " find-file",
             pad(" Up", 18) + " previous-line", // keys behind 255 by their names
         })
        EXPECT_TRUE(has_line(lines, line)) << "missing: [" << line << "]";
    // Every global-map key text starts with a space; no keymap is listed as a binding.
    for (const std::string& line : lines) {
        // An empty line has no leading space to check; line[0] would be the terminating null and
        // fail.
        if (line.empty()) continue;
        EXPECT_EQ(line[0], ' ') << line;
        EXPECT_EQ(line.find("-map"), std::string::npos) << line;
    }
}

TEST(DescribeBindings, KeyColumnKeepsItsWidthOnScreen) {
    // The run of keys 128 to 254 is drawn as "\200" and "\376" in the utf-8 mode, four columns
    // each, and as one code page 437 glyph each without it: the name column stays at 19 both ways.
    const std::string keys = " [\x80-\xfe]";
    const struct {
        const char* lang;
        std::size_t spaces;
    } cases[] = {{"C.UTF-8", 6}, {"C", 12}};
    for (const auto& c : cases) {
        RunOptions o;
        o.env = {{"LANG", c.lang}};
        RunResult r = run_tarn(to_buffer + "ESC xdescribe-bindings\r", o);
        EXPECT_TRUE(has_line(listing(r, "Key Bindings"),
                             keys + std::string(c.spaces, ' ') + " self-insert"))
            << c.lang;
    }
}

TEST(DescribeBindings, PrefixCycleEndsTheWalk) {
    // ^X ^X z leads back into CtlX-map: the walk must not go round for ever.
    RunResult r =
        run_tarn("ESC xbind-keymap-to-key\rCtlX-map\r^Xz" + to_buffer + "ESC xdescribe-bindings\r");
    std::vector<std::string> lines = listing(r, "Key Bindings");
    EXPECT_TRUE(has_line(lines, pad(" ^X ^F", 18) + " find-file"));
    // A walk without an end would show up as a run stopped by the time limit.
    EXPECT_FALSE(r.timed_out);
}

TEST(DescribeCommand, ShippedDocumentationWithKeys) {
    RunResult r = run_tarn(to_buffer + "ESC ?self-insert\r");
    std::vector<std::string> lines = listing(r, "Help");
    ASSERT_GE(lines.size(), 3u);
    // rfind with position 0 tests for a prefix. The runs are written as in the bindings listing;
    // keys after the second run are left open.
    EXPECT_EQ(lines[0].rfind("Type \"[ -(], [*-\\], ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\" to invoke self-insert."), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_FALSE(lines[2].empty());

    r = run_tarn(to_buffer + "ESC ?apropos\r");
    lines = listing(r, "Help");
    ASSERT_GE(lines.size(), 3u);
    // A command without a key gets the ESC X form in place of a key list.
    EXPECT_EQ(lines[0], "To invoke apropos, type \"ESC X apropos<cr>\".");
}

TEST(DescribeCommand, EntryTextEndsAtTheNextEntry) {
    RunResult r = run_tarn(use_share + to_buffer + "ESC ?yank\r",
                           with_docs(":entry \"kill-region\" \"Command\"\n"
                                     "Kills.\n"
                                     ":entry \"yank\" \"Command\"\n"
                                     "Puts back 100% of it.\n"
                                     "\n"
                                     "Second paragraph.\n"
                                     ":entry \"yank\" \"Variable\"\n"
                                     "Not this one.\n"));
    // The blank line inside the entry is kept and the "%" comes through as typed. The text stops
    // at the next ":entry" even though that one is also named yank. The final "" is the empty line
    // after the last newline.
    EXPECT_EQ(listing(r, "Help"),
              (std::vector<std::string>{"Type \"^Y\" to invoke yank.", "", "Puts back 100% of it.",
                                        "", "Second paragraph.", ""}));
}

TEST(DescribeCommand, MissingEntryAndMissingFile) {
    // The name alone is not enough: a Variable entry does not answer describe-command.
    RunResult r = run_tarn(use_share + to_buffer + "ESC ?yank\r",
                           with_docs(":entry \"yank\" \"Variable\"\nNot a command.\n"));
    EXPECT_TRUE(has_line(listing(r, "Help"), "There is no documentation for \"yank\"."));

    RunOptions o;
    // The readme makes the directory exist, so only cmds.txt is absent from it.
    o.files = {{"empty/readme", ""}};
    r = run_tarn("ESC xset\rshare-dir-pathname\rempty\rESC ?yank\r", o);
    // The start and the end of the message are checked apart, leaving the path between them open.
    EXPECT_EQ(r.message.rfind("Couldn't open \"", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("cmds.txt\"."), std::string::npos) << r.message;
}

TEST(DescribeVariable, ShowsTheNameThenTheText) {
    RunResult r = run_tarn(use_share + to_buffer + "ESC xdescribe-variable\rtab-width\r",
                           with_docs(":entry \"tab-width\" \"Variable\"\nTab stops.\n"));
    EXPECT_EQ(listing(r, "Help"), (std::vector<std::string>{"tab-width", "", "Tab stops.", ""}));
}

TEST(ShippedDocumentation, EveryCommandAndVariableHasOneEntry) {
    // The names come from apropos, so the file is checked against the editor's own tables.
    std::set<std::string> wanted;
    RunResult all = run_tarn(to_buffer + "ESC xapropos\r?\r");
    for (const std::string& line : listing(all, "Help")) {
        if (line.rfind(": set ", 0) == 0)
            wanted.insert(line.substr(6, line.find(' ', 6) - 6) + " Variable");
        else if (line.rfind(": ", 0) == 0 && line != ": keyboard-macro")
            wanted.insert(line.substr(2, line.find(' ', 2) - 2) + " Command");
    }
    EXPECT_EQ(wanted.size(), 210u + 53u + 11u + 15u); // the eleven of the list below, and colour's 15
    for (const char* name : {"undo Command", "redo Command", "undo-limit Variable", "utf-8 Variable",
                             "mouse Variable", "max-lines Variable", "sync-idle Variable",
                             "huge-files Variable", "visit-in-place Variable", "long-lines Variable",
                             "wrap-long-lines Variable"})
        EXPECT_EQ(wanted.count(name), 1u) << name;

    std::ifstream file(std::string(TARN_SOURCE_DIR) + "/doc/cmds.txt");
    ASSERT_TRUE(file) << "doc/cmds.txt";
    std::set<std::string> found;
    std::string line, previous_entry;
    bool has_text = true;
    const std::regex entry(":entry \"([^\"]+)\" \"(Command|Variable)\"");
    while (std::getline(file, line)) {
        if (line.rfind(":entry", 0) != 0) {
            has_text = has_text || !line.empty();
            continue;
        }
        EXPECT_TRUE(has_text) << "no text for " << previous_entry;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
        previous_entry = m[1].str() + " " + m[2].str();
        EXPECT_TRUE(found.insert(previous_entry).second) << "twice: " << line;
        has_text = false;
    }
    EXPECT_TRUE(has_text) << "no text for " << previous_entry;
    EXPECT_EQ(found, wanted);
}

TEST(Apropos, ListsMatchingNamesWithKeysAndValues) {
    RunResult r = run_tarn(to_buffer + "ESC xapropos\rmark\r");
    std::vector<std::string> lines = listing(r, "Help");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Commands");
    EXPECT_EQ(lines[1], "--------");
    // Names are padded to 35 columns for commands and 26 for variables; the keys or the value
    // follow after one more space.
    EXPECT_TRUE(has_line(lines, ": " + pad("set-mark", 35) + " (^@, ESC ^@)"));
    EXPECT_TRUE(has_line(lines, ": " + pad("exchange-point-and-mark", 35) + " (^X ^X)"));
    EXPECT_TRUE(has_line(lines, ": set " + pad("mark-threshold", 26) + " 22"));
    EXPECT_TRUE(has_line(lines, ": set " + pad("highlight-mark", 26) + " on"));
    auto variables = std::find(lines.begin(), lines.end(), "Variables");
    // Must stop the test here, since the next lines step from this iterator. Stepping back is
    // valid because lines[0] is "Commands".
    ASSERT_NE(variables, lines.end());
    EXPECT_EQ(*(variables - 1), ""); // commands were listed above
    EXPECT_EQ(*(variables + 1), "---------");
    // A section without matches loses its heading too.
    EXPECT_FALSE(has_line(lines, "Macros"));
    for (const std::string& line : lines)
        if (line.rfind(": ", 0) == 0) {
            // Variable lines start with ": " as well, so they are covered here.
            EXPECT_NE(line.find("mark"), std::string::npos) << line;
        }
}

TEST(Apropos, QuestionMarkListsEverythingAndEmptyIsRefused) {
    RunResult r = run_tarn(to_buffer + "ESC xapropos\r?\r");
    std::vector<std::string> lines = listing(r, "Help");
    EXPECT_TRUE(has_line(lines, "Macros"));
    EXPECT_TRUE(has_line(lines, ": keyboard-macro"));
    EXPECT_TRUE(has_line(lines, ": " + pad("yank", 35) + " (^Y)"));
    EXPECT_TRUE(has_line(lines, ": set " + pad("tab-width", 26) + " 8"));

    // Only the macros section: no empty line before it.
    r = run_tarn(to_buffer + "ESC xapropos\rkeyboard-m\r");
    EXPECT_EQ(listing(r, "Help"),
              (std::vector<std::string>{"Macros", "------", ": keyboard-macro", ""}));

    // The refusal is read from the message line, so no listing buffer is set up.
    EXPECT_EQ(run_tarn("ESC xapropos\r\r").message, "[No default]");
}
