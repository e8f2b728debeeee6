// Files as a user meets them: visiting and saving give back the same bytes, bad input never
// loses text, and every refusal says why. Each case runs the headless editor on files placed
// in its home directory and inspects the files it leaves there.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "behaviour/runner.h"
#include "behaviour/text_cases.h"

namespace {

RunOptions with_file(const std::string& name, const std::string& contents) {
    RunOptions o;
    o.args = {name};
    o.files = {{name, contents}};
    return o;
}

std::string saved(const RunResult& r, const std::string& name) {
    auto it = r.files.find(name);
    return it == r.files.end() ? "<missing>" : it->second;
}

} // namespace

TEST(Files, VisitAndSaveGiveBackTheSameBytes) {
    // Typing a character and deleting it makes the buffer modified without changing its text.
    const struct {
        const char* what;
        std::string bytes;
        std::string written;
    } cases[] = {
        {"LF", "a\nb\n", "a\nb\n"},
        {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lone CR inside a line", "a\rb\n", "a\rb\n"},
        {"byte 0xFF", "a\xff" "b\n", "a\xff" "b\n"},
        {"empty", "", ""},
        {"no final newline: one is added", "a\nb", "a\nb\n"},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn("x^H^X^S", with_file("f", c.bytes));
        EXPECT_EQ(saved(r, "f"), c.written) << c.what << "\n" << r.message;
        EXPECT_FALSE(r.buffer().modified) << c.what;
    }
}

// A file whose bytes a save would change is saved over only after one question.
TEST(Files, SavingWhatWasReadLossilyAsksOnce) {
    const struct {
        std::string bytes, written;
    } cases[] = {
        {std::string("a\0b\n", 4), "ab\n"},
        {"a\r\nb\n", "a\r\nb\r\n"},
    };
    // the whole question and the reply fit in 80 columns with a typical name
    const std::string question = "Saving \"notes/todo.txt\" drops NULs or mixed line ends; save anyway? ";
    for (const auto& c : cases) {
        RunResult asked = run_tarn("x^H^X^Sye", with_file("notes/todo.txt", c.bytes));
        EXPECT_EQ(asked.row(23), question + "ye") << asked.message;
        // a long name keeps its end, so the question still shows what is dropped
        RunResult long_name = run_tarn("x^H^X^Sy", with_file("project-notes-for-january-meeting.txt", c.bytes));
        EXPECT_EQ(long_name.row(23), "Saving \"...nuary-meeting.txt\" drops NULs or mixed line ends; save anyway? y")
            << long_name.message;
        RunResult refused = run_tarn("x^H^X^Sno\r", with_file("f", c.bytes));
        EXPECT_EQ(saved(refused, "f"), c.bytes);
        RunResult twice = run_tarn("x^H^X^Syes\rx^H^X^S", with_file("f", c.bytes));
        EXPECT_EQ(saved(twice, "f"), c.written);
        EXPECT_FALSE(twice.buffer().modified) << twice.message;
    }
}

TEST(Files, VisitReportsWhatItRead) {
    const struct {
        std::string bytes;
        const char* message;
        int lines;
    } cases[] = {
        {"a\nb\n", "\"f\" 2 lines, 4 characters.", 3},
        {"a\nb", "\"f\" [Incomplete last line] 1 lines, 3 characters.", 2},
        {std::string("a\0\0b\n", 5), "\"f\" 1 lines, 5 characters. [NUL bytes dropped: 2]", 2},
        {"a\r\nb\nc\r\n", "\"f\" 3 lines, 8 characters. [Mixed line ends: all saved as CR LF]", 4},
        {"a\nb\r\n", "\"f\" 2 lines, 5 characters. [Mixed line ends: all saved as LF]", 3},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn("", with_file("f", c.bytes));
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(static_cast<int>(r.buffer().lines.size()), c.lines) << c.message;
    }
    RunResult r = run_tarn("", with_file("new.txt", ""));
    RunOptions missing;
    missing.args = {"missing.txt"};
    r = run_tarn("", missing);
    EXPECT_EQ(r.message, "(new file)");
    EXPECT_EQ(r.buffer().name, "missing.txt");
}

// NUL bytes anywhere after the first line (at a line's start, its end, beside the line feed,
// on both sides of a 32 KiB read) are dropped and only they: the lines around them stay whole.
TEST(Files, NulBytesAreDroppedWhereverTheReadsFall) {
    std::string bytes = "first\n";
    std::vector<std::string> want = {"first"};
    int dropped = 0;
    for (int i = 0; bytes.size() < 100000; ++i) {
        std::string line = "line " + std::to_string(i);
        want.push_back(line);
        if (i % 97 == 3 || bytes.size() / 32768 != (bytes.size() + line.size()) / 32768) {
            line.insert(static_cast<std::size_t>(i) % (line.size() + 1), 1, '\0');
            ++dropped;
        }
        bytes += line + "\n";
    }
    want.push_back("");
    RunResult r = run_tarn("", with_file("f", bytes));
    EXPECT_EQ(r.buffer().lines, want);
    const std::string note = "[NUL bytes dropped: " + std::to_string(dropped) + "]";
    EXPECT_NE(r.message.find(note), std::string::npos) << r.message;
}

TEST(Files, AnOverlongLineLeavesAScratchBufferUnderATemporaryName) {
    const std::string line(40000, 'x');
    RunResult r = run_tarn("", long_lines_off(with_file("long", "first\n" + line + "\nlast\n")));
    EXPECT_EQ(r.message, "[Error reading file, buffer marked as scratch with tmp name]");
    const BufferState& b = r.buffer();
    EXPECT_EQ(b.kind, 1); // scratch: never asked about, never saved over the real file
    EXPECT_EQ(b.file_name.substr(b.file_name.rfind('/') + 1), "#long+~");
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[1].size(), 32767u);
    // Saving now writes the temporary name, never the file that was cut short.
    r = run_tarn("y^X^S", long_lines_off(with_file("long", "first\n" + line + "\nlast\n")));
    EXPECT_EQ(saved(r, "long"), "first\n" + line + "\nlast\n");
}

// A pattern in which a byte lost, doubled or moved shows.
std::string varied_text(std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (i * 7 + i / 251) % 90);
    return s;
}

// Lines longer than a block and than the whole line-store cache are read whole under the
// file's own name and written back byte for byte, edited at both ends or not.
TEST(Files, LongLinesAreReadAndSavedByteForByte) {
    const std::string block_and_more = varied_text(40000), past_the_cache = varied_text(3 << 20);
    const struct {
        const char* what;
        std::string bytes, keys, written;
    } cases[] = {
        {"first line", block_and_more + "\nshort\n", "x^H^X^S", block_and_more + "\nshort\n"},
        {"CR LF", "a\r\n" + past_the_cache + "\r\nb\r\n", "^Nx^H^X^S", "a\r\n" + past_the_cache + "\r\nb\r\n"},
        {"no final newline", "a\n" + block_and_more, "x^H^X^S", "a\n" + block_and_more + "\n"},
        {"both ends", past_the_cache + "\n", "^EZ^AA^X^S", "A" + past_the_cache + "Z\n"},
        {"joined", block_and_more + "\n" + block_and_more + "\n", "^E^D^X^S", block_and_more + block_and_more + "\n"},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn(c.keys, with_file("f", c.bytes));
        EXPECT_EQ(r.buffer().file_name.substr(r.buffer().file_name.rfind('/') + 1), "f") << c.what;
        EXPECT_TRUE(saved(r, "f") == c.written) << c.what << ": " << r.message;
        EXPECT_FALSE(r.buffer().modified) << c.what;
    }
}

// A symbolic link planted where the buffer's file should be is not written through unasked.
TEST(Files, APlantedSymbolicLinkIsWrittenThroughOnlyWhenTheUserSaysSo) {
    RunOptions o = long_lines_off(with_file("long", "first\n" + std::string(40000, 'x') + "\nlast\n"));
    o.files.push_back({"victim", "precious\n"});
    // The link is a change on disk, warned of first; the question about the link comes after.
    const std::string plant = "y^X!ln -s victim '#long+~'\r^Xblong\r^X^S yes\r";
    RunResult asked = run_tarn(plant, o);
    EXPECT_EQ(asked.message.rfind("\"#long+~\" is a symbolic link; write through it? ", 0), 0u)
        << asked.message;
    RunResult refused = run_tarn(plant + "no\r", o);
    EXPECT_EQ(saved(refused, "victim"), "precious\n");
    RunResult agreed = run_tarn(plant + "yes\r", o);
    EXPECT_EQ(saved(agreed, "victim").substr(0, 6), "yfirst");
    // Appending a region asks the same.
    RunResult appended = run_tarn("^X!ln -s victim lnk\r^Xblong\r^@^EESC xappend-region\rlnk\rno\r", o);
    EXPECT_EQ(saved(appended, "victim"), "precious\n") << appended.message;
}

TEST(Files, RefusalsNameTheirCause) {
    RunOptions o = with_file("f", "text\n");
    o.files.push_back({"sub/inner", "x\n"});
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"^X^Vsub\r", "is a directory]"},
        {"^X^Isub\r", "is a directory]"},
        {"x^X^Wnodir/f\r", "Couldn't create \"nodir/f\"."},
        {"^X^Imissing\r", "Couldn't open \"missing\"."},
        {"^X^S", "No changes need to be written."},
        {"^X^Wa|b\r", "'|': bad character in filename."},
        {"^X^M", "[No buffers need saving]"},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn(c.keys, o);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.keys << " gave " << r.message;
        EXPECT_EQ(saved(r, "f"), "text\n") << c.keys;
        EXPECT_NE(r.buffer().file_name.find("/f"), std::string::npos) << c.keys << " kept the real name";
    }
    // A failed write leaves the buffer modified, so nothing looks saved that is not.
    RunResult r = run_tarn("x^X^Wnodir/f\r", o);
    EXPECT_TRUE(r.buffer().modified);
}

// Neither reading nor saving waits on a FIFO with no writer or on a device that never ends.
TEST(Files, OnlyRegularFilesAreReadOrWritten) {
    RunOptions o = with_file("f", "text\n");
    o.files.push_back({"fifo/.keep", ""});
    const char* keys[] = {"^X^F/dev/zero\r", "^X^Ififo/p\r", "^X^Vfifo/p\r", "x^X^Wfifo/p\ry"};
    for (const char* k : keys) {
        RunResult r = run_tarn(std::string("^X!mkfifo fifo/p\r^Xbf\r") + k, o);
        EXPECT_FALSE(r.timed_out) << k;
        EXPECT_NE(r.message.find("is not a regular file]"), std::string::npos) << k << " gave " << r.message;
        EXPECT_EQ(r.buffer().name, "f") << k;
        EXPECT_FALSE(r.find_buffer("zero") || r.find_buffer("p")) << k;
    }
}

// Saving into a file-size limit fails with the save's own error and keeps the old file; the
// inserted text is killed again afterwards only to keep the editor's dump small. The limit
// holds for the line store too, so the refresh at the pause after the keys is off.
TEST(Files, ASaveThatRunsOutOfRoomKeepsTheOldFile) {
    std::string big;
    for (int i = 0; i < 6000; ++i) big += "a line of fifty characters, more or less, for room\n";
    RunOptions o = with_file("a.txt", "old\n");
    o.files.push_back({"big", big});
    o.file_size_limit = 200000;
    RunResult r = run_tarn("ESC xset\rsync-idle\r0\r^X^Ibig\r^X^S^W", o);
    EXPECT_EQ(r.message.rfind("[I/O error(File too large); file = a.txt, fd = ", 0), 0u) << r.message;
    EXPECT_EQ(saved(r, "a.txt"), "old\n");
    EXPECT_EQ(r.files.size(), 2u) << "no new file is left beside the old one";
}

// The line store's file reaching the file-size limit is a store error like any other: the
// editor says so, with the reason even when the write that reached the limit stopped short, and
// goes on, and the buffer, cut short, can never be saved over the file. The store's file grows
// 2 MiB at a time (the whole cache is dirty when a file is read); the first file's 3 MB stay in
// the store after its buffer is gone, so the second one's reading passes the limit while what
// the editor shows (and dumps) stays under it. The refreshes that then fail as well leave the
// editor reading keys.
TEST(Files, ALineStoreThatReachesTheFileSizeLimitFailsTheReadAndTheEditorGoesOn) {
    const std::string line = "a line of fifty characters, more or less, for room\n";
    std::string first, text;
    for (int i = 0; i < 60000; ++i) first += line;
    for (int i = 0; i < 30000; ++i) text += line;
    struct Case {
        long limit;
        const char* count; // what the failing write got
    } cases[] = {
        {76 * 32768, "-1"},             // a whole block: the write that reaches it fails outright
        {76 * 32768 - 12288, "20480"}, // inside a block: the write stops short first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        RunOptions o = with_file("a", first);
        o.files.push_back({"b", text});
        o.files.push_back({"tarn.rc", "set visit-in-place off\n"}); // every line read goes to the store
        o.file_size_limit = c.limit;
        o.timeout_seconds = 10;
        RunResult r = run_tarn("^XKa\r^X^Fb\r", o);
        ASSERT_TRUE(r.exhausted) << r.output;
        EXPECT_EQ(r.message, std::string("[Tmp file WRITE error got ") + c.count +
                                 ": 27 File too large: to continue editing would be dangerous]");
        EXPECT_EQ(r.buffer().file_name.substr(r.buffer().file_name.rfind('/') + 1), "#b+~");
        EXPECT_EQ(saved(r, "b"), text);
        r = run_tarn("^XKa\r^X^Fb\r^X^Fc\r" + std::string(60, 'k') + "ZZZ", o);
        ASSERT_TRUE(r.exhausted) << r.output;
        EXPECT_EQ(r.buffer().lines[0].substr(0, 63), std::string(60, 'k') + "ZZZ");
    }
}

TEST(Files, WriteFileAsksBeforeReplacingAnotherFile) {
    RunOptions o = with_file("f", "mine\n");
    o.files.push_back({"g", "other\n"});
    RunResult r = run_tarn("^X^Wg\rn\r", o);
    EXPECT_EQ(saved(r, "g"), "other\n");
    r = run_tarn("^X^Wg\ry\r", o);
    EXPECT_EQ(saved(r, "g"), "mine\n");
    EXPECT_NE(r.buffer().file_name.find("/g"), std::string::npos);
}

TEST(Files, RevisitingKeepsTheLineAndFindFileSwitchesBuffers) {
    std::string many;
    for (int i = 1; i <= 200; ++i) many += "line " + std::to_string(i) + "\n";
    RunOptions o = with_file("f", many);
    o.files.push_back({"g", "gee\n"});
    RunResult r = run_tarn("^U119^N^X^V\r", o);
    EXPECT_EQ(r.buffer().point_line, 119);
    EXPECT_EQ(r.buffer().lines[119], "line 120");
    r = run_tarn("^X^Fg\r", o);
    EXPECT_EQ(r.buffer().name, "g");
    EXPECT_EQ(r.buffer().text(), "gee\n");
}

TEST(Files, InsertFileMarksModifiedAndLeavesPointAtTheStart) {
    RunOptions o = with_file("f", "ab\n");
    o.files.push_back({"g", "1\n2"});
    RunResult r = run_tarn("^F^X^Ig\r", o);
    EXPECT_EQ(r.buffer().text(), "a1\n2b\n");
    EXPECT_TRUE(r.buffer().modified);
    EXPECT_EQ(r.buffer().point_line, 0);
    EXPECT_EQ(r.buffer().point_char, 1);
    EXPECT_NE(r.buffer().file_name.find("/f"), std::string::npos) << "the real name is back";
}

TEST(Files, DirectoryCommands) {
    RunOptions o;
    o.files = {{"sub/x", "x\n"}};
    const struct {
        const char* keys;
        const char* message; // a part of the message line
    } cases[] = {
        {"ESC xpwd\r", "/home\""},
        {"ESC xcd\rsub\r", "/home/sub\""},
        {"ESC xcd\rnope\r", "cd: cannot change into "},
        {"ESC xpushd\rsub\r", ": pushd ~/sub "},
        {"ESC xpushd\rsub\rESC xpopd\r", ": popd "},
        {"ESC xpushd\rnope\r", "pushd: cannot change into "},
        {"ESC xpopd\r", "popd: directory stack is empty."},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn(c.keys, o);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.keys << " gave " << r.message;
    }
}

TEST(Files, RegionsGoToFilesAndWriteModifiedFilesSavesEveryBuffer) {
    RunOptions o = with_file("f", "first\nsecond\n");
    o.files.push_back({"g", "gee\n"});
    RunResult r = run_tarn("^@^EESC xwrite-region\rout\rESC xappend-region\rout\rESC xappend-region\rnew\r", o);
    EXPECT_EQ(saved(r, "out"), "firstfirst");
    EXPECT_EQ(saved(r, "new"), "first");
    EXPECT_FALSE(r.buffer().modified);
    r = run_tarn("1^X^Fg\r2^X^M", o);
    EXPECT_EQ(saved(r, "f"), "1first\nsecond\n");
    EXPECT_EQ(saved(r, "g"), "2gee\n");
    r = run_tarn("ESC xwrite-region\rout\r", o);
    EXPECT_EQ(r.message, "No mark.");
}

// Asking about every buffer in turn leaves the window on the buffer it showed, and that buffer
// current: what is typed next goes where the user sees it.
TEST(Files, AskingToSaveEveryBufferKeepsTheWindowOnItsBuffer) {
    RunOptions o = with_file("f", "first\n");
    o.files.push_back({"g", "gee\n"});
    RunResult r = run_tarn("1^X^Fg\r2^Xbf\r^U^X^Mn\rn\rQ", o);
    EXPECT_EQ(saved(r, "f"), "first\n");
    EXPECT_EQ(r.buffer().name, "f");
    EXPECT_EQ(r.buffer().lines.at(0), "1Qfirst");
    EXPECT_EQ(r.row(0), "1Qfirst");
}

TEST(Files, TeachTarnGivesTheUserAnOwnCopyOfTheTutorial) {
    RunResult r = run_tarn("ESC xteach-tarn\r^X^S", RunOptions{});
    EXPECT_EQ(r.buffer().name, "teach-tarn");
    ASSERT_GT(r.buffer().lines.size(), 20u);
    EXPECT_NE(r.buffer().lines[0].find("A short tour of Tarn"), std::string::npos);
    EXPECT_EQ(saved(r, "teach-tarn").substr(0, 40), r.buffer().text().substr(0, 40));
}

// A file changed on disk since it was read is not overwritten without asking.
TEST(Files, SavingOverAFileChangedOnDiskAsksFirst) {
    const RunOptions o = with_file("a.txt", "old\n");
    const std::string changed = "x^X!touch -d 2001-01-01 a.txt\r^Xba.txt\r^X^S";
    RunResult warned = run_tarn(changed, o);
    std::string screen;
    for (int row = 0; row < warned.rows; row++) screen += warned.row(row) + "\n";
    EXPECT_NE(screen.find("\"a.txt\" now saved on disk is not what you last"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Type \"y\" if I should save, anyway."), std::string::npos) << screen;
    EXPECT_EQ(warned.row(warned.rows - 1), "Shall I go ahead and save anyway?") << screen;

    RunResult refused = run_tarn(changed + " no\r", o);
    EXPECT_EQ(saved(refused, "a.txt"), "old\n");
    EXPECT_TRUE(refused.find_buffer("a.txt") && refused.find_buffer("a.txt")->modified);
    RunResult accepted = run_tarn(changed + " yes\r", o);
    EXPECT_EQ(saved(accepted, "a.txt"), "xold\n");
}

// A change within the same second, or one that keeps the time, is still a change.
TEST(Files, AChangeTheSecondsDoNotShowIsSeen) {
    const char* changes[] = {
        "touch -d @$(stat -c %Y a.txt).5 a.txt",                          // nanoseconds only
        "cp -p a.txt t; echo changed > a.txt; touch -r t a.txt; rm t",    // size only
    };
    for (const char* change : changes) {
        RunResult r = run_tarn(std::string("x^X!") + change + "\r^Xba.txt\r^X^S no\r",
                               with_file("a.txt", "old\n"));
        EXPECT_NE(saved(r, "a.txt"), "xold\n") << change;
    }
}

// The other files the editor writes for the user are written as a save is: a file-size limit
// reached half-way leaves the old file whole, and no new file beside it.
TEST(Files, AbbreviationAndMacroFilesThatRunOutOfRoomKeepTheOldFile) {
    std::string abbrevs = "------global abbrevs------\n", macros;
    for (int i = 0; i < 2000; ++i) {
        abbrevs += "w" + std::to_string(i) + ":a phrase long enough to need room\n";
        if (i < 100) macros += "define-macro m" + std::to_string(i) + " " + std::string(400, 'b') + "\n";
    }
    const std::string written[] = {"ESC xread-word-abbrev-file\rab.in\rESC xwrite-word-abbrev-file\rout\r",
                                   "ESC xwrite-macros-to-file\rout\r"};
    for (const std::string& keys : written) {
        SCOPED_TRACE(keys);
        RunOptions o;
        o.files = {{"out", "old\n"}, {"ab.in", abbrevs}, {"tarn.rc", macros}};
        o.file_size_limit = 40000; // room for the editor's dump, not for the file
        RunResult r = run_tarn(keys, o);
        EXPECT_EQ(r.message.rfind("[I/O error(File too large); file = out, fd = ", 0), 0u) << r.message;
        EXPECT_EQ(r.files["out"], "old\n");
        EXPECT_EQ(r.files.size(), 3u) << "no new file is left beside the old one";
    }
}
