// The real editor with a temporary directory it cannot use: missing, a plain file, or one that
// takes no file. It says where its temporary files went instead, once the file it was started
// on is read, and keeps working; a crash still keeps the buffers for "tarn -r". With no
// temporary directory at all the crash writes each modified buffer beside its file rather
// than claiming nothing was lost.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "e2e/tarn_fixture.h"
#include "e2e/recover_run.h"

namespace {

int count_prefixed(const std::vector<std::string>& names, const char* prefix) {
    int n = 0;
    for (const std::string& name : names) n += name.rfind(prefix, 0) == 0;
    return n;
}

} // namespace

TEST(UnusableTemp, TheEditorMovesItsFilesSaysWhereAndKeepsEverything) {
    struct Case {
        const char* temp;
        const char* reason;
    };
    const Case cases[] = {
        {"missing/tmp", "No such file or directory"},
        {"plain.txt", "Not a directory"},
        {"/proc", ""}, // no file can be made there, not even by root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temp);
        PtySession s;
        PtyOptions o;
        o.args = {"a.txt"};
        o.files = {{"a.txt", "alpha\n"}, {"plain.txt", "not a directory\n"}};
        o.env = {{"TEMP", c.temp}};
        o.cols = 160; // the note names the whole path of the test's directory
        ASSERT_TRUE(pty_start(s, o));
        const std::string note = std::string("[") + c.temp + ": " + c.reason;
        ASSERT_TRUE(pty_wait_for(s, note)) << pty_dump(s);
        ASSERT_TRUE(pty_wait_for(s, "temporary files go to " + s.root + "/tmp]")) << pty_dump(s);
        ASSERT_TRUE(pty_wait_for(s, "alpha")) << pty_dump(s);
        std::string typed;
        for (int i = 0; i < 8; ++i) typed += "typed line " + std::to_string(i) + "\n";
        std::string keys = typed;
        for (char& k : keys) k = k == '\n' ? '\r' : k;
        pty_send(s, keys + "ZZZ");
        ASSERT_TRUE(pty_wait_for(s, "ZZZ")) << pty_dump(s);
        kill(s.pid, SIGTERM);
        ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
        EXPECT_NE(pty_dump(s).find("Your buffers have been saved."), std::string::npos) << pty_dump(s);
        EXPECT_EQ(count_prefixed(pty_files(s, "tmp"), "tr"), 1);
        std::string out;
        const std::string into = s.root + "/out";
        ASSERT_EQ(system(("mkdir " + into).c_str()), 0);
        ASSERT_EQ(run_recover("-d " + s.root + "/tmp --all " + into, out), 0) << out;
        EXPECT_EQ(read_file(into + "/a.txt"), typed + "ZZZalpha\n");
        pty_close(s);
    }
}

TEST(UnusableTemp, ACrashWithNowhereToRecordWritesEachBufferBesideItsFile) {
    for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
        SCOPED_TRACE(strsignal(sig));
        Tarn t(with_file("a.txt", "alpha\n"), "alpha");
        ASSERT_TRUE(t.up);
        PtySession& s = t.s;
        // One write: the first moment no key waits would lay the recovery file out in the
        // usable directory, and then the crash would have somewhere to record.
        pty_send(s, "one \x1bxset\rtmp-file-pathname\r/nonexistent/tmp\r");
        // Every refresh now fails; the editor says so and goes on reading keys.
        const std::string typed(60, 'k');
        pty_send(s, typed + "ZZZ");
        ASSERT_TRUE(pty_wait_for(s, "ZZZ")) << pty_dump(s);
        EXPECT_TRUE(pty_wait_for(s, "cannot create \"/nonexistent/tmp/tv")) << pty_dump(s);
        kill(s.pid, sig);
        ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
        const std::string screen = pty_dump(s);
        EXPECT_EQ(screen.find("No buffers needed saving"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Your buffers could not be kept for \"tarn -r\":"), std::string::npos) << screen;
        EXPECT_NE(screen.find("a.txt written to " + s.root + "/home/a.txt.tarn-crash-"), std::string::npos)
            << screen;
        int copies = 0;
        for (const std::string& name : pty_files(s, "home")) {
            if (name.rfind("a.txt.tarn-crash-", 0) != 0) continue;
            ++copies;
            EXPECT_EQ(read_file(s.root + "/home/" + name), "one " + typed + "ZZZalpha\n");
        }
        EXPECT_EQ(copies, 1);
        EXPECT_EQ(read_file(s.root + "/home/a.txt"), "alpha\n");
    }
}

// A full disk (here the file-size limit, set on the running editor) after earlier refreshes
// went through: the crash cannot record the last changes, so every modified buffer is written
// whole beside its file, and the files of the last refresh stay for "tarn -r" as well.
TEST(UnusableTemp, ACrashAfterTheStoreFilledKeepsBothTheCopyAndTheLastRefresh) {
    Tarn t(with_file("a.txt", "alpha\n"), "alpha");
    ASSERT_TRUE(t.up);
    PtySession& s = t.s;
    const rlimit limit{2 * 32768, 2 * 32768}; // two blocks of the store, then no more
    ASSERT_EQ(prlimit(s.pid, RLIMIT_FSIZE, &limit, nullptr), 0);
    std::string typed, keys;
    for (int i = 0; i < 400; ++i) {
        const std::string line = "line " + std::to_string(i) + " " + std::string(110, 'x');
        typed += line + "\n";
        keys += line + "\r";
    }
    pty_send(s, keys + "END");
    ASSERT_TRUE(pty_wait_for(s, "END", 20000)) << pty_dump(s);
    ASSERT_TRUE(pty_wait_for(s, "[Tmp file WRITE error got")) << pty_dump(s);
    kill(s.pid, SIGTERM);
    ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
    const std::string screen = pty_dump(s);
    EXPECT_NE(screen.find("Your last changes could not be kept for \"tarn -r\":"), std::string::npos) << screen;
    EXPECT_NE(screen.find("a.txt written to "), std::string::npos) << screen;
    EXPECT_NE(screen.find("\"tarn -r\" has them as they were earlier."), std::string::npos) << screen;
    int copies = 0;
    for (const std::string& name : pty_files(s, "home")) {
        if (name.rfind("a.txt.tarn-crash-", 0) != 0) continue;
        ++copies;
        EXPECT_EQ(read_file(s.root + "/home/" + name), typed + "ENDalpha\n");
    }
    EXPECT_EQ(copies, 1);
    const std::vector<std::string> left = pty_files(s, "tmp");
    EXPECT_EQ(count_prefixed(left, "tv"), 1);
    EXPECT_EQ(count_prefixed(left, "tr"), 1);
    std::string out;
    EXPECT_EQ(run_recover("-d " + s.root + "/tmp --list", out), 0) << out;
    EXPECT_NE(out.find("a.txt"), std::string::npos) << out;
}
