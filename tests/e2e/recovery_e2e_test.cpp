// Crash safety with the real editor in a pseudo-terminal: after edits in two file buffers a
// termination, hang-up or segmentation fault leaves the line store and the recovery file
// behind with the crash lines on the screen, and "tarn -r" writes both buffers back exactly;
// after a SIGKILL what comes back is the last refresh. A normal exit leaves no temporary file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/tarn_fixture.h"
#include "e2e/recover_run.h"

namespace {

int count_prefixed(const std::vector<std::string>& names, const char* prefix) {
    int n = 0;
    for (const std::string& name : names) n += name.rfind(prefix, 0) == 0;
    return n;
}

// Starts tarn on a.txt and b.txt and types into both buffers.
bool start_and_edit(PtySession& s, const std::string& into_a, const std::string& into_b) {
    PtyOptions o;
    o.args = {"a.txt", "b.txt"};
    o.files = {{"a.txt", "alpha\n"}, {"b.txt", "beta\r\nline two\r\n"}};
    if (!pty_start(s, o) || !pty_wait_for(s, "alpha")) return false;
    pty_send(s, into_a);
    pty_send(s, "\x18" "bb.txt\r"); // ^X b: select-buffer
    if (!pty_wait_for(s, "beta")) return false;
    pty_send(s, into_b);
    pty_settle(s);
    return true;
}

// Runs "tarn -r" on the crashed session's temporary directory and writes every buffer back over
// its file, then deletes the two temporary files.
void recover_all(const PtySession& crashed, int buffers) {
    PtySession r;
    PtyOptions o;
    o.args = {"-r"};
    o.env = {{"TEMP", crashed.root + "/tmp"}};
    ASSERT_TRUE(pty_start(r, o));
    ASSERT_TRUE(pty_wait_for(r, "Write which buffer?")) << pty_dump(r);
    pty_send(r, "a\r");
    for (int i = 0; i < buffers; ++i) {
        ASSERT_TRUE(pty_wait_for(r, "to file [")) << pty_dump(r);
        pty_send(r, "\r");
        ASSERT_TRUE(pty_wait_for(r, "replace it? [y/N]")) << pty_dump(r);
        pty_send(r, "y\r");
        pty_settle(r);
    }
    pty_send(r, "q\r");
    ASSERT_TRUE(pty_wait_for(r, "Delete")) << pty_dump(r);
    pty_send(r, "y\r");
    EXPECT_TRUE(pty_wait_exit(r)) << pty_dump(r);
    EXPECT_EQ(r.exit_status, 0);
    pty_close(r);
}

} // namespace

TEST(CrashRecovery, SignalsKeepBothBuffersForTarnR) {
    for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
        SCOPED_TRACE(strsignal(sig));
        PtySession s;
        ASSERT_TRUE(start_and_edit(s, "one ", "two "));
        kill(s.pid, sig);
        ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
        // A hang-up signal sent while the terminal still answers gets the same report.
        const std::string screen = pty_dump(s);
        EXPECT_NE(screen.find("TARN CRASH!! (code " + std::to_string(sig)), std::string::npos) << screen;
        EXPECT_NE(screen.find("Your buffers have been saved."), std::string::npos) << screen;
        EXPECT_NE(screen.find("Use \"tarn -r\" to have a look at them."), std::string::npos) << screen;
        const std::vector<std::string> left = pty_files(s, "tmp");
        EXPECT_EQ(count_prefixed(left, "tv"), 1);
        EXPECT_EQ(count_prefixed(left, "tr"), 1);
        recover_all(s, 2);
        EXPECT_EQ(read_file(s.root + "/home/a.txt"), "one alpha\n");
        EXPECT_EQ(read_file(s.root + "/home/b.txt"), "two beta\r\nline two\r\n");
        EXPECT_TRUE(pty_files(s, "tmp").empty());
        pty_close(s);
    }
}

// The editor blocked in a wait for a program still takes the crash path at once, and removes
// the program's output file.
TEST(CrashRecovery, ASignalDuringAWaitForAProgramSavesTheBuffers) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        PtySession s;
        ASSERT_TRUE(start_and_edit(s, "one ", "two "));
        pty_send(s, "\x18!sleep 30\r"); // ^X ! sleep 30
        ASSERT_TRUE(pty_wait_for(s, "Starting up...")) << pty_dump(s);
        pty_settle(s, 300);
        kill(s.pid, sig);
        ASSERT_TRUE(pty_wait_exit(s, 5000)) << pty_dump(s);
        EXPECT_NE(pty_dump(s).find("Your buffers have been saved."), std::string::npos) << pty_dump(s);
        const std::vector<std::string> left = pty_files(s, "tmp");
        EXPECT_EQ(left.size(), 2u); // the line store and the recovery file alone
        EXPECT_EQ(count_prefixed(left, "tp"), 0);
        recover_all(s, 2);
        EXPECT_EQ(read_file(s.root + "/home/a.txt"), "one alpha\n");
        EXPECT_TRUE(pty_files(s, "tmp").empty());
        pty_close(s);
    }
}

TEST(CrashRecovery, AConfirmedInterruptSavesTheBuffers) {
    PtySession s;
    ASSERT_TRUE(start_and_edit(s, "one ", "two "));
    kill(s.pid, SIGINT);
    ASSERT_TRUE(pty_wait_for(s, "Fatal interrupt encountered. Abort?")) << pty_dump(s);
    pty_send(s, "y");
    ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
    EXPECT_NE(pty_dump(s).find("Your buffers have been saved."), std::string::npos) << pty_dump(s);
    recover_all(s, 2);
    EXPECT_EQ(read_file(s.root + "/home/a.txt"), "one alpha\n");
    pty_close(s);
}

TEST(CrashRecovery, AfterSigkillTheLastRefreshComesBack) {
    // sync-frequency is 50: the 50th change is refreshed at the next key read; later ones are lost.
    const std::string typed(60, 'k');
    PtySession s;
    ASSERT_TRUE(start_and_edit(s, typed, ""));
    kill(s.pid, SIGKILL);
    ASSERT_TRUE(pty_wait_exit(s));
    recover_all(s, 1);
    const std::string a = read_file(s.root + "/home/a.txt");
    const std::size_t kept = a.find('a');
    EXPECT_GE(kept, 50u) << a;
    EXPECT_LE(kept, 60u) << a;
    EXPECT_EQ(a, std::string(kept, 'k') + "alpha\n");
    pty_close(s);
}

// However big the buffer, no more than sync-frequency changes wait unrecorded for a key: keys
// sent in one go may put the full rewrite off, but only until the editor waits for the next.
TEST(CrashRecovery, AfterSigkillABigBufferLosesAtMostSyncFrequencyChanges) {
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "line " + std::to_string(i) + "\n";
    Tarn t(with_file("big.txt", big), "line 0");
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    std::string lines;
    for (int i = 0; i < 70; ++i) lines += "x\r"; // two changes a line: 140 changes
    pty_send(s, lines.substr(0, 50));
    pty_settle(s, 250);
    pty_send(s, lines.substr(50));
    pty_settle(s, 250);
    kill(s.pid, SIGKILL);
    ASSERT_TRUE(pty_wait_exit(s));
    std::string out;
    const std::string into = s.root + "/out";
    ASSERT_EQ(system(("mkdir " + into).c_str()), 0);
    ASSERT_EQ(run_recover("-d " + s.root + "/tmp --all " + into, out), 0) << out;
    const std::string got = read_file(into + "/big.txt");
    int kept = 0;
    while (got.compare(2 * kept, 2, "x\n") == 0) ++kept;
    EXPECT_GE(140 - 2 * kept, 0);
    EXPECT_LT(140 - 2 * kept, 50) << kept << " typed lines came back";
    EXPECT_EQ(got.substr(2 * kept), big);
}

// A pause of sync-idle seconds (2) refreshes what fewer than sync-frequency changes left
// unrecorded, so a KILL a second later loses nothing; the first refresh of a modified buffer,
// which lays the file out whole, is made at the first moment no key waits, so a KILL well
// before sync-idle loses nothing either. With sync-idle 0 the pause changes nothing and only
// the Part's refresh every 50 changes remains.
TEST(CrashRecovery, AfterAPauseASigkillLosesNothing) {
    const struct {
        const char* set_first;
        int pause_ms;
        const char* comes_back;
    } cases[] = {
        {"", 3000, "30 keys typed before the pausealpha\n"},
        {"", 300, "30 keys typed before the pausealpha\n"},
        {"\x1bxset\rsync-idle\r0\r", 3000, "alpha\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set_first);
        Tarn t(with_file("a.txt", "alpha\n"), "alpha");
        ASSERT_TRUE(t.up);
        PtySession& s = t.s;
        pty_send(s, std::string(c.set_first) + "30 keys typed before the pause");
        ASSERT_TRUE(pty_wait_for(s, "pausealpha")) << pty_dump(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.pause_ms));
        kill(s.pid, SIGKILL);
        ASSERT_TRUE(pty_wait_exit(s));
        if (count_prefixed(pty_files(s, "tmp"), "tr") == 0) {
            EXPECT_STREQ(c.comes_back, "alpha\n") << "no recovery file was written";
        } else {
            recover_all(s, 1);
            EXPECT_EQ(read_file(s.root + "/home/a.txt"), c.comes_back);
        }
    }
}

// The usual way back after a crash is to edit the file again: that start says what is left.
TEST(CrashRecovery, VisitingTheFileAgainAfterACrashSaysItCanBeRecovered) {
    PtySession crashed;
    ASSERT_TRUE(start_and_edit(crashed, "typed ", ""));
    kill(crashed.pid, SIGTERM);
    ASSERT_TRUE(pty_wait_exit(crashed));
    PtySession again;
    PtyOptions o;
    o.args = {crashed.root + "/home/a.txt"};
    o.env = {{"TEMP", crashed.root + "/tmp"}};
    ASSERT_TRUE(pty_start(again, o));
    EXPECT_TRUE(pty_wait_for(again, "a.txt has unsaved changes from an editor that stopped: run tarn -r"))
        << pty_dump(again);
    pty_close(again);
    pty_close(crashed);
}

TEST(CrashRecovery, NormalExitLeavesNoTemporaryFile) {
    PtySession s;
    ASSERT_TRUE(start_and_edit(s, std::string(70, 'z'), ""));
    pty_send(s, "\x18\x03"); // ^X ^C
    ASSERT_TRUE(pty_wait_for(s, "leave anyway?")) << pty_dump(s);
    pty_send(s, "y\r");
    ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
    EXPECT_TRUE(pty_files(s, "tmp").empty());
    pty_close(s);
}

TEST(RecoverProgram, WritesEveryBufferWithoutATerminal) {
    PtySession s;
    ASSERT_TRUE(start_and_edit(s, "one ", "two "));
    kill(s.pid, SIGTERM);
    ASSERT_TRUE(pty_wait_exit(s));
    std::string out;
    const std::string into = s.root + "/out";
    ASSERT_EQ(system(("mkdir " + into).c_str()), 0);
    EXPECT_EQ(run_recover("-d " + s.root + "/tmp --all " + into + " --delete", out), 0) << out;
    EXPECT_EQ(read_file(into + "/a.txt"), "one alpha\n");
    EXPECT_EQ(read_file(into + "/b.txt"), "two beta\r\nline two\r\n");
    EXPECT_TRUE(pty_files(s, "tmp").empty()) << "--delete removes both temporary files";
    pty_close(s);
}

// Lines longer than a block lie in the store as long texts, listed in the wide layout even with
// huge-files off: recover gives them back whole, the edited one and the one only read.
TEST(RecoverProgram, LongLinesComeBackWhole) {
    std::string block_and_more(70000, ' ');
    for (std::size_t i = 0; i < block_and_more.size(); ++i) block_and_more[i] = static_cast<char>('a' + i * 7 % 26);
    const std::string read_only = std::string(40000, 'r') + "end";
    PtySession s;
    PtyOptions o;
    o.args = {"long.txt"};
    o.files = {{"long.txt", "short\n" + block_and_more + "\n" + read_only + "\n"}, {"tarn.rc", "set huge-files off\n"}};
    ASSERT_TRUE(pty_start(s, o) && pty_wait_for(s, "short"));
    // Both ends, then the middle twice, leaving the line after each: it is stored whole, then as
    // revisions of itself.
    pty_send(s, "\x0e" "\x05" "Z\x01" "A" "\x0e\x10\x01"); // ^N ^E Z ^A A ^N ^P ^A
    pty_send(s, "\x1b" "35001\x06" "M" "\x0e\x10\x01" "\x1b" "35011\x06" "N" "\x0e");
    pty_settle(s);
    kill(s.pid, SIGTERM);
    ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
    std::string out;
    const std::string into = s.root + "/out";
    ASSERT_EQ(system(("mkdir " + into).c_str()), 0);
    EXPECT_EQ(run_recover("-d " + s.root + "/tmp --all " + into, out), 0) << out;
    const std::string edited = block_and_more.substr(0, 35000) + "M" + block_and_more.substr(35000, 9) + "N" +
                               block_and_more.substr(35009);
    EXPECT_TRUE(read_file(into + "/long.txt") == "short\nA" + edited + "Z\n" + read_only + "\n")
        << out << read_file(into + "/long.txt").size();
    pty_close(s);
}

// Unchanged lines of a visited file are not in the line store: recover takes them from the file
// while it is as the editor read it, and when it is not, recovers the changed lines, leaves the
// others empty and says so.
TEST(RecoverProgram, UnchangedLinesComeFromTheVisitedFileWhileItIsTheSame) {
    for (const bool file_changed : {false, true}) {
        SCOPED_TRACE(file_changed ? "file changed" : "file as visited");
        PtySession s;
        ASSERT_TRUE(start_and_edit(s, "one ", "two "));
        kill(s.pid, SIGTERM);
        ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
        if (file_changed) std::ofstream(s.root + "/home/b.txt", std::ios::binary) << "rewritten\nby another\n";
        std::string out;
        const std::string into = s.root + "/out";
        ASSERT_EQ(system(("mkdir " + into).c_str()), 0);
        EXPECT_EQ(run_recover("-d " + s.root + "/tmp --all " + into, out), 0) << out;
        EXPECT_EQ(read_file(into + "/a.txt"), "one alpha\n");
        // The second line of b.txt was never changed: it is read from b.txt.
        EXPECT_EQ(read_file(into + "/b.txt"), file_changed ? "two beta\n\n" : "two beta\r\nline two\r\n");
        EXPECT_EQ(out.find("1 unchanged line read from " + s.root +
                           "/home/b.txt (between lines 2 and 2) could not be recovered") != std::string::npos,
                  file_changed)
            << out;
        pty_close(s);
    }
}

TEST(RecoverProgram, ExplainsItselfAndRefusesWhatItCannotTrust) {
    std::string out;
    EXPECT_EQ(run_recover("--help", out), 0);
    EXPECT_NE(out.find("usage: recover"), std::string::npos) << out;
    EXPECT_EQ(run_recover("--no-such-option", out), 2);

    char tmpl[] = "/tmp/tarn-recover-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/trCUTOFF", std::ios::binary) << std::string(100, 'x');
    std::ofstream(dir + "/tvTARGET", std::ios::binary) << "elsewhere";
    ASSERT_EQ(symlink((dir + "/tvTARGET").c_str(), (dir + "/trLINKED").c_str()), 0);
    EXPECT_EQ(run_recover("-d " + dir + " --list", out), 1);
    EXPECT_NE(out.find("trCUTOFF: the file is shorter than its header"), std::string::npos) << out;
    EXPECT_NE(out.find("trLINKED"), std::string::npos) << out;
    EXPECT_NE(out.find("No recovery files of yours"), std::string::npos) << out;
    if (getuid() == 0) { // only root can give a file away to another user
        std::ofstream(dir + "/trOTHERS", std::ios::binary) << std::string(300, '\0');
        ASSERT_EQ(chown((dir + "/trOTHERS").c_str(), 65534, 65534), 0);
        run_recover("-d " + dir + " --list", out);
        EXPECT_NE(out.find("trOTHERS: belongs to another user"), std::string::npos) << out;
    }
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

namespace {

// The bytes of a recovery file made by hand, as an editor of either layout wrote it: one buffer
// "notes" of file /x/notes with lines at addresses 1 and 5 of store tvSTORE0.
std::string hand_made_recovery(bool wide, std::uint32_t version) {
    const std::size_t word = wide ? 8 : 4, header = wide ? 296 : 280;
    std::string f(header + (wide ? 536 : 524) + 2 * word, '\0');
    auto put = [&f](std::size_t at, std::uint64_t v, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(0, 0x54284420u, 4);
    put(4, version, 4);
    put(8, 0x7ffffff0u, 4); // a process id nobody has
    put(16, 1, 4);
    put(wide ? 24 : 20, 11, word); // store_next
    f.replace(wide ? 32 : 24, 8, "tvSTORE0");
    f.replace(header, 5, "notes");
    f.replace(header + 256, 8, "/x/notes");
    put(header + 512, 2, word); // lines
    put(header + 512 + 2 * word, 2, word); // point char
    put(f.size() - 2 * word, 1, word);
    put(f.size() - word, 5, word);
    return f;
}

} // namespace

// A recovery file of the first layout (from an editor before the wide one) is read as it always
// was, the wide one the same, and a version recover does not know is named, not guessed at.
TEST(RecoverProgram, ReadsBothLayoutsAndNamesAVersionItCannotRead) {
    const struct {
        const char* what;
        bool wide;
        std::uint32_t version;
        const char* refusal;
    } cases[] = {
        {"first layout", false, 0, nullptr},
        {"wide layout", true, 2, nullptr},
        {"unknown version", true, 7,
         "trSTORE0: the file is of format version 7, which this recover program cannot read"},
    };
    for (const auto& c : cases) {
        char tmpl[] = "/tmp/tarn-recover-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        std::ofstream(dir + "/trSTORE0", std::ios::binary) << hand_made_recovery(c.wide, c.version);
        std::ofstream(dir + "/tvSTORE0", std::ios::binary) << std::string("\0one\0two\0", 9) << std::string(32759, '\0');
        std::string out;
        const int status = run_recover("-d " + dir + " --list", out);
        if (c.refusal) {
            EXPECT_NE(out.find(c.refusal), std::string::npos) << c.what << ": " << out;
            EXPECT_EQ(status, 1) << c.what;
        } else {
            EXPECT_NE(out.find("notes"), std::string::npos) << c.what << ": " << out;
            EXPECT_NE(out.find("2 lines"), std::string::npos) << c.what << ": " << out;
            ASSERT_EQ(system(("mkdir " + dir + "/out").c_str()), 0);
            EXPECT_EQ(run_recover("-d " + dir + " --all " + dir + "/out", out), 0) << c.what << ": " << out;
            EXPECT_EQ(read_file(dir + "/out/notes"), "one\ntwo") << c.what;
        }
        EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
    }
}

// A long line of the store, whole or a revision of an earlier one, is read back whole; one whose
// header lies about its length or names no earlier text is refused, never guessed at.
TEST(RecoverProgram, ReadsLongLinesAndRefusesOnesItCannotTrust) {
    std::string text(40000, ' ');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
    auto words = [](std::initializer_list<std::uint64_t> ws) {
        std::string out;
        for (const std::uint64_t w : ws)
            for (int i = 0; i < 8; ++i) out += static_cast<char>(w >> (8 * i));
        return out;
    };
    auto block = [](std::string bytes) {
        bytes.resize((bytes.size() + 32767) / 32768 * 32768, '\0');
        return bytes;
    };
    constexpr std::uint64_t LONG = std::uint64_t{1} << 62, REVISED = std::uint64_t{1} << 63;
    const std::string whole = block(words({text.size()}) + text);
    const std::string revision = block(words({(text.size() + 1) | REVISED, LONG | 32768, 5, 3, 4 | (std::uint64_t{1} << 32)}) + "ABCD");
    const std::string itself = block(words({(text.size() + 1) | REVISED, LONG | 163840, 5, 3, 4 | (std::uint64_t{1} << 32)}) + "ABCD");
    const std::string too_long = block(words({1000000}) + "x");
    const struct {
        const char* what;
        std::string store;  // the blocks after block 0
        std::size_t line;   // where in them the second line's text begins
        std::string want;   // its text, or
        const char* refusal;
    } cases[] = {
        {"whole", whole, 0, text, nullptr},
        {"a revision", whole + revision, whole.size(), text.substr(0, 5) + "ABCD" + text.substr(8), nullptr},
        {"a revision of itself", whole + whole + itself, 2 * whole.size(), "",
         "a long line's revision names no earlier long line"},
        {"a length past the store", too_long, 0, "", "a long line's length does not fit the used line store"},
    };
    for (const auto& c : cases) {
        char tmpl[] = "/tmp/tarn-recover-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        std::string recovery = hand_made_recovery(true, 2);
        recovery.replace(24, 8, words({32768 + c.store.size()})); // store_next
        recovery.replace(recovery.size() - 8, 8, words({LONG | (32768 + c.line)}));
        std::ofstream(dir + "/trSTORE0", std::ios::binary) << recovery;
        std::ofstream(dir + "/tvSTORE0", std::ios::binary) << block(std::string("\0one\0", 5)) + c.store;
        std::string out;
        ASSERT_EQ(system(("mkdir " + dir + "/out").c_str()), 0);
        const int status = run_recover("-d " + dir + " --all " + dir + "/out", out);
        if (c.refusal) {
            EXPECT_NE(out.find(c.refusal), std::string::npos) << c.what << ": " << out;
            EXPECT_NE(status, 0) << c.what;
        } else {
            EXPECT_EQ(status, 0) << c.what << ": " << out;
            EXPECT_TRUE(read_file(dir + "/out/notes") == "one\n" + c.want) << c.what << ": " << out;
        }
        EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
    }
}

namespace {

std::string recovery_file_of(const PtySession& s) {
    for (const std::string& name : pty_files(s, "tmp"))
        if (name.rfind("tr", 0) == 0) return s.root + "/tmp/" + name;
    return "";
}

// Puts pid in the header, as when the editor's process id has been given to another program.
void set_header_pid(const std::string& path, pid_t pid) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(8);
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>(static_cast<unsigned>(pid) >> (8 * i)));
}

} // namespace

// "Still running" means the editor itself holds the file, not that some process has its id.
TEST(RecoverProgram, AProcessIdGivenToAnotherProgramIsNotTheEditor) {
    PtySession s;
    ASSERT_TRUE(start_and_edit(s, std::string(60, 'k'), ""));
    const std::string tmp = s.root + "/tmp";
    const std::string into = s.root + "/out";
    ASSERT_EQ(system(("mkdir " + into).c_str()), 0);
    std::string out;
    run_recover("-d " + tmp + " --list", out);
    EXPECT_NE(out.find("(still running)"), std::string::npos) << out;
    run_recover("-d " + tmp + " --all " + into + " --delete", out);
    EXPECT_NE(out.find("is still running; its files stay"), std::string::npos) << out;
    kill(s.pid, SIGKILL);
    ASSERT_TRUE(pty_wait_exit(s));

    const pid_t other = fork();
    if (other == 0) {
        execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    set_header_pid(recovery_file_of(s), other);
    run_recover("-d " + tmp + " --list", out);
    EXPECT_EQ(out.find("(still running)"), std::string::npos) << out;
    ASSERT_EQ(system(("mkdir " + into + "2").c_str()), 0);
    EXPECT_EQ(run_recover("-d " + tmp + " --all " + into + "2 --delete", out), 0) << out;
    EXPECT_TRUE(pty_files(s, "tmp").empty());
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    pty_close(s);
}
