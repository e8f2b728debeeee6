// Start-up as the command line drives it: which files get windows, which are only given a
// buffer, where point starts, and how a bad switch or pattern ends the pass.
#include <gtest/gtest.h>

#include "behaviour/runner.h"

namespace {

// "main" first occurs on line index 2 and again on index 4, so a search for it from the top must
// stop at 2.
const char* const FIVE_LINES = "one\ntwo\nthree main\nfour\nfive main\n";

// The three files are created in each run whatever the arguments name, so an empty or absent
// buffer is never due to a file missing from disk.
RunOptions with_files(std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    o.files = {{"a.c", FIVE_LINES}, {"b.c", "bee\n"}, {"c.c", "sea\n"}};
    return o;
}

TEST(SwitchPass, LineNumberShowsTheFirstFileOnlyTheRestGetBuffers) {
    RunResult r = run_tarn("", with_files({"+3", "a.c", "b.c"}));
    ASSERT_TRUE(r.exhausted) << r.output;
    ASSERT_NE(r.find_buffer("a.c"), nullptr);
    EXPECT_TRUE(r.buffer().name == "a.c");
    // The switch counts lines from 1 and point_line from 0, so "+3" gives 2.
    EXPECT_EQ(r.buffer().point_line, 2);
    const BufferState* b = r.find_buffer("b.c");
    ASSERT_NE(b, nullptr);
    // On disk b.c holds "bee\n"; empty text therefore means that the buffer exists but its file
    // has not been read.
    EXPECT_EQ(b->text(), "") << "read only when first selected";
}

TEST(SwitchPass, PlusAloneIsTheLastLine) {
    RunResult r = run_tarn("", with_files({"+", "a.c"}));
    EXPECT_EQ(r.buffer().point_line, static_cast<int>(r.buffer().lines.size()) - 1);
}

TEST(SwitchPass, WindowsSwitchFillsTwoWindows) {
    RunResult r = run_tarn("", with_files({"-w", "a.c", "b.c", "c.c"}));
    std::string screen;
    // The newline after each row keeps a word from being matched across the end of one row and the
    // start of the next.
    for (int row = 0; row < r.rows; row++)
        screen += r.row(row) + "\n";
    EXPECT_NE(screen.find("one"), std::string::npos) << screen;
    EXPECT_NE(screen.find("bee"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("sea"), std::string::npos) << screen;
    // The third file gets a buffer although neither window shows it.
    ASSERT_NE(r.find_buffer("c.c"), nullptr);
}

TEST(SwitchPass, PatternMovesPointOrEndsThePass) {
    RunResult found = run_tarn("", with_files({"+/main", "a.c"}));
    EXPECT_EQ(found.buffer().point_line, 2);
    RunResult missing = run_tarn("", with_files({"+/absent", "a.c", "b.c"}));
    EXPECT_EQ(missing.message, "Couldn't match pattern in file.");
    EXPECT_EQ(missing.find_buffer("b.c"), nullptr) << "later arguments are ignored";
}

TEST(SwitchPass, InvalidSwitches) {
    // In both lists the bad switch comes last, so args.back() is the one the message must name;
    // "--" before "-x" must not be reported in its place.
    for (auto args : {std::vector<std::string>{"--", "-x"}, std::vector<std::string>{"+q"}}) {
        RunResult r = run_tarn("", with_files(args));
        EXPECT_EQ(r.message, "Invalid switch " + args.back());
    }
}

TEST(StartUp, VersionMessageIsShownAtStart) {
    RunResult r = run_tarn("");
    ASSERT_TRUE(r.exhausted) << r.output;
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the message open.
    EXPECT_EQ(r.message.rfind("Tarn (", 0), 0u) << r.message;
}

// The 280-byte header of a recovery file: signature, process id, buffer count.
std::string recovery_header(unsigned pid, unsigned buffers) {
    // Bytes that no put call writes stay zero, among them 4 to 7 and 12 to 15.
    std::string h(280, '\0');
    // Stores v with its lowest byte first, whatever the host's byte order: 0x7ffffff0 at 8 becomes
    // f0 ff ff 7f in bytes 8 to 11.
    auto put = [&h](int at, unsigned v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(0, 0x54284420u);
    put(8, pid);
    put(16, buffers);
    return h;
}

// Files that a crashed editor left are mentioned at start, and left as they are.
TEST(StartUp, RecoveryFilesOfAnEditorNoLongerRunningAreMentionedAtStart) {
    const std::string word = "[Buffers of an editor that crashed can be recovered: run \"tarn -r\"]";
    const struct {
        const char* what;
        std::string header;
        bool mentioned;
    } cases[] = {
        {"a process id nobody has", recovery_header(0x7ffffff0u, 1), true},
        {"a process that is no editor", recovery_header(1, 1), true},
        {"no buffers listed", recovery_header(0x7ffffff0u, 0), false},
        {"not a recovery file", std::string(280, 'x'), false},
    };
    // Comparing the equality with c.mentioned checks both directions: the notice must be the whole
    // message where expected, and must not be the message elsewhere.
    for (const auto& c : cases) {
        RunOptions o;
        o.files = {{"t/trABCDEF", c.header}};
        o.env = {{"TEMP", "t"}};
        RunResult r = run_tarn("", o);
        EXPECT_EQ(r.message == word, c.mentioned) << c.what << ": " << r.message;
        EXPECT_EQ(r.files["t/trABCDEF"], c.header) << c.what;
    }
}

// The record of one buffer after the header: its name, its file's name, one line.
std::string recovery_record(const std::string& buffer, const std::string& file) {
    std::string r(524, '\0');
    r.replace(0, buffer.size(), buffer);
    r.replace(256, file.size(), file);
    r[512] = 1;
    return r;
}

// The notice comes after the command line's files are read, so no read's message replaces it;
// a visited file that a dead editor's recovery file holds is named, once.
TEST(StartUp, TheRecoveryNoticeComesAfterTheFilesAndNamesAFileItHolds) {
    const std::string word = "[Buffers of an editor that crashed can be recovered: run \"tarn -r\"]";
    const std::string notes = "/nonexistent/notes.txt"; // a new file: its buffer is all there is
    const std::string named = "notes.txt has unsaved changes from an editor that stopped: run tarn -r";
    const struct {
        std::vector<std::string> args;
        std::string keys;
        std::string message;
    } cases[] = {
        {{"a.txt"}, "", word},
        {{notes}, "", named},
        {{"a.txt", notes}, "", word}, // notes.txt is not read yet
        {{"a.txt", notes}, "^Xbnotes.txt\r", named},
        {{notes}, "^X^V" + notes + "\r", "(new file)"}, // said once
        {{"-w", notes, "a.txt"}, "", named},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.files = {{"a.txt", "alpha\n"},
                   {"t/trABCDEF", recovery_header(0x7ffffff0u, 1) + recovery_record("notes.txt", notes)}};
        o.env = {{"TEMP", "t"}};
        o.args = c.args;
        RunResult r = run_tarn(c.keys, o);
        EXPECT_EQ(r.message, c.message) << c.args.back() << " " << c.keys;
        EXPECT_LE(named.size(), 80u);
    }
}

TEST(StartUp, DebugLogRecordsSizesAndCommands) {
    RunOptions o;
    o.args = {"-D", "debug.log"};
    RunResult r = run_tarn("a", o);
    const std::string& log = r.files["debug.log"];
    EXPECT_EQ(log.rfind("tarn debug started ", 0), 0u) << log;
    // The leading newline pins the block to the start of a line, and the four sizes must follow
    // each other in this order.
    EXPECT_NE(log.find("\nMAXCOLS=512\nNBUF=64\nJBUFSIZ=32768\nNCHARS=256\n"), std::string::npos);
    EXPECT_NE(log.find("ExecCmd \"self-insert\" 0x21\n"), std::string::npos) << log;
}

TEST(StartUp, RecoverySwitchReportsAProgramThatCannotStart) {
    RunOptions o;
    o.args = {"-r"};
    o.env = {{"TARNLIB", "/nonexistent"}};
    RunResult r = run_tarn("", o);
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.exit_status, 255);
    EXPECT_NE(r.output.find("/nonexistent/recover: execl failed! "), std::string::npos) << r.output;
}

TEST(StartUp, AbortBeforeTheLoopEndsTheProgram) {
    RunOptions o;
    // The value is 246 characters long, the slash and 245 letters, and the error must quote it in
    // full.
    std::string share = "/" + std::string(245, 's');
    o.env = {{"TARNSHARE", share}};
    RunResult r = run_tarn("", o);
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("\nAck! I can't deal with error \"ShareDir \"" + share +
                            "\" too long\" now.\n"),
              std::string::npos)
        << r.output;
}

} // namespace

// What a save killed half-way left beside a file is mentioned at start, alone or with the
// buffers a crash left; only whole names of this user's files count.
TEST(StartUp, UnfinishedSavesOfStoppedEditorsAreMentionedAtStart) {
    const std::string left = ".a.txt.tarn-save-9999999-abcdef"; // above any process number
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"one", {{left, "part"}}, {}, "[Unfinished save of a stopped editor: " + left + "]"},
        {"two, one an old text", {{left, "part"}, {".b.tarn-old-9999999-abcdef", "old"}}, {},
         "[2 unfinished saves of stopped editors, as "},
        {"with buffers", {{left, "part"}, {"t/trABCDEF", recovery_header(0x7ffffff0u, 1)}}, {},
         "[A crashed editor left buffers (run \"tarn -r\") and 1 unfinished save]"},
        {"not whole names", {{".a.txt.tarn-save-9999999-abc", ""}, {"a.txt.tarn-save-9999999-abcdef", ""}},
         {}, "Tarn ("},
        {"beside a file named", {{"d/a.txt", "a"}, {"d/" + left, "part"}}, {"d/a.txt"},
         "[Unfinished save of a stopped editor: d/" + left + "]"},
        {"in . spelled otherwise", {{"a.txt", "a"}, {left, "part"}}, {"./a.txt", "d/../a.txt"},
         "[Unfinished save of a stopped editor: " + left + "]"},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.files = c.files;
        o.args = c.args;
        o.env = {{"TEMP", "t"}};
        o.files.push_back({"t/.keep", ""});
        o.files.push_back({"d/.keep", ""});
        RunResult r = run_tarn("", o);
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.what << ": " << r.message;
        EXPECT_EQ(r.files.size(), o.files.size()) << c.what << ": it only looks";
    }
}

// An unusable TEMP gives way to the first usable place and is named; a start-up file that names
// a usable directory of its own settles it, and nothing is said.
TEST(StartUp, AnUnusableTemporaryDirectoryIsReplacedAndNamed) {
    const struct {
        const char* what;
        std::string rc;
        std::string message;
    } cases[] = {
        {"TEMP missing", "", "[missing: No such file or directory; temporary files go to spare]"},
        {"a start-up file names a usable one", "set tmp-file-pathname t2\n", "Tarn ("},
        {"a start-up file names a plain file", "set tmp-file-pathname plain\n",
         "/home/plain: Not a directory; temporary files go to spare]"}, // the variable's full path
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.files = {{"spare/.keep", ""}, {"t2/.keep", ""}, {"plain", ""}, {"tarn.rc", c.rc}};
        o.env = {{"TEMP", "missing"}, {"TMPDIR", "spare"}};
        RunResult r = run_tarn("", o);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    }
}

// With buffers of a crashed editor in the place that replaced an unusable TEMP, the recovery
// notice shows first and the note of the replacement once the next key has been read.
TEST(StartUp, TheTemporaryDirectoryNoteFollowsTheRecoveryNotice) {
    const struct {
        const char* keys;
        std::string message;
    } cases[] = {
        {"", "[Buffers of an editor that crashed can be recovered: run \"tarn -r\"]"},
        {"a", "[missing: No such file or directory; temporary files go to spare]"},
        {"ab", ""},
    };
    for (const auto& c : cases) {
        RunOptions o;
        o.files = {{"spare/trABCDEF", recovery_header(0x7ffffff0u, 1)}};
        o.env = {{"TEMP", "missing"}, {"TMPDIR", "spare"}};
        RunResult r = run_tarn(c.keys, o);
        EXPECT_EQ(r.message, c.message) << "after \"" << c.keys << "\"";
    }
}

// A refresh of the recovery file that fails (here: the temporary directory named later is
// missing) is said and waits for more changes; it never comes back at every key, which would
// stop the editor reading keys at all, with sync-frequency 0 as well.
TEST(StartUp, AFailingRefreshNeverStopsTheKeys) {
    for (const char* frequency : {"50", "0"}) {
        SCOPED_TRACE(frequency);
        RunOptions o;
        o.args = {"a.txt"};
        o.files = {{"a.txt", "alpha\n"}};
        o.timeout_seconds = 10;
        const std::string typed(60, 'k');
        RunResult r = run_tarn(std::string("ESC xset\rtmp-file-pathname\r/nonexistent/tmp\r") +
                                   "ESC xset\rsync-frequency\r" + frequency + "\r" + typed + "ZZZ",
                               o);
        ASSERT_TRUE(r.exhausted) << r.output;
        EXPECT_EQ(r.buffer().text(), typed + "ZZZalpha\n");
        EXPECT_EQ(r.message.rfind("cannot create \"/nonexistent/tmp/tv", 0), 0u) << r.message;
    }
}
