// Visiting, saving and the recovery refresh in the editor's own process, for what a key script
// cannot reach: the settings that change how a save is done, the permissions a rewritten file
// keeps, a write that hits the file-size limit half-way, and the recovery file's exact bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "console/virtual_terminal.h"
#include "display/message.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "system/path.h"
#include "files/recovery.h"
#include "files/recovery_format.h"
#include "files/replace_file.h"
#include "files/save_leftovers.h"
#include "files/stream.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

std::string slurp(const std::string& path) {
    std::string out;
    char buf[4096];
    const int fd = open(path.c_str(), O_RDONLY);
    for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
    if (fd >= 0) close(fd);
    return out;
}

void put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    chmod(path.c_str(), mode);
}

// One editor for the whole suite (the line store is process-wide); each test gets a fresh
// directory to work in and a fresh buffer visiting its file.
struct InEditor : ::testing::Test {
    std::string dir;
    static inline char saved_tmp[PATH_SIZE], saved_cwd[PATH_SIZE], store_dir[PATH_SIZE];
    static inline std::int32_t saved_backups, saved_newline;
    static void SetUpTestSuite() {
        copystr_checked(saved_tmp, tmp_file_pathname, sizeof saved_tmp);
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        saved_backups = make_backup_files;
        saved_newline = files_should_end_with_newline;
        // These tests rewrite visited files behind the buffers' backs and read the store's file:
        // every line they read is copied (visiting in place has tests of its own).
        visit_in_place = 0;
        char tmp[] = "/tmp/tarn-save-store-XXXXXX";
        copystr_checked(tmp_file_pathname, mkdtemp(tmp), sizeof tmp_file_pathname);
        copystr_checked(store_dir, tmp_file_pathname, sizeof store_dir);
        line_store_init();
        set_current_buffer(buffer_new());
    }
    static void TearDownTestSuite() {
        copystr_checked(tmp_file_pathname, saved_tmp, sizeof tmp_file_pathname);
        make_backup_files = saved_backups;
        files_should_end_with_newline = saved_newline;
        visit_in_place = 1;
        EXPECT_EQ(chdir(saved_cwd), 0);
        cwd_refresh();
        // The line store and recovery files stay open and usable after their names are gone.
        std::system((std::string("rm -rf ") + store_dir).c_str());
    }
    void SetUp() override {
        char tmpl[] = "/tmp/tarn-save-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        cwd_refresh();
        make_backup_files = 0;
        files_should_end_with_newline = 1;
    }
    void TearDown() override {
        EXPECT_EQ(chdir(saved_cwd), 0);
        std::system(("rm -rf " + dir).c_str());
    }
    // Visits path in the current buffer and marks it modified, as an edit would.
    void visit(const std::string& path) {
        Buffer* b = current_buffer;
        buffer_erase(b);
        buffer_set_file(b, path.c_str());
        buffer_set_name(b, base_name(path.c_str()));
        read_file(path.c_str(), false);
        mark_modified();
    }
};

} // namespace

TEST_F(InEditor, WithoutTheNewlineSettingAFileWithoutFinalNewlineRoundTrips) {
    files_should_end_with_newline = 0;
    put(dir + "/f", "a\nb");
    visit(dir + "/f");
    write_buffer_to_file((dir + "/f").c_str(), false);
    EXPECT_EQ(slurp(dir + "/f"), "a\nb");
    EXPECT_FALSE(current_buffer->modified);
}

TEST_F(InEditor, BackupsKeepTheOldFileUnderItsWholeNameAndTheNewOneKeepsItsPermissions) {
    make_backup_files = 1;
    const struct {
        const char* name;
        const char* backup; // none: no backup is made
    } cases[] = {
        {"notes.txt", "notes.txt.bak"},
        {"notes.c", "notes.c.bak"}, // never the backup of notes.txt or notes.h
        {"script", "script.bak"},
        {".profile", ".profile.bak"},
        {"old.BAK", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name;
        put(path, "#!/bin/sh\necho hi\n", 0751);
        visit(path);
        write_buffer_to_file(path.c_str(), false);
        EXPECT_EQ(slurp(path), "#!/bin/sh\necho hi\n") << c.name;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0751u) << c.name;
        if (c.backup) {
            EXPECT_EQ(slurp(dir + "/" + c.backup), "#!/bin/sh\necho hi\n") << c.name;
        }
    }
    EXPECT_NE(access((dir + "/old.bak").c_str(), F_OK), 0);
}

TEST_F(InEditor, HittingTheFileSizeLimitIsAWriteErrorAndTheBufferStaysModified) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "a line of text that goes on\n";
    put(dir + "/big", text);
    visit(dir + "/big");
    blocks_sync(); // the limit is for the saved file, not for the line store
    rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 16384; // room for the recovery file, not for the 56000-byte text
    setrlimit(RLIMIT_FSIZE, &small);
    bool failed = false;
    try {
        write_buffer_to_file((dir + "/big").c_str(), false);
    } catch (const Unwind& u) {
        show_unwind(u);
        failed = true;
        streams_close_all(); // as the command loop does
    }
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_TRUE(failed);
    EXPECT_NE(std::strstr(message_text, "File too large"), nullptr) << message_text;
    EXPECT_NE(std::strstr(message_text, "[I/O error("), nullptr) << message_text;
    EXPECT_TRUE(current_buffer->modified);
    write_buffer_to_file((dir + "/big").c_str(), false); // with room again, the save completes
    EXPECT_EQ(slurp(dir + "/big"), text);
}

namespace {

// Saves the current buffer under a file-size limit too small for it; true when the save failed.
bool save_under_limit(const std::string& path, rlim_t limit) {
    rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    bool failed = false;
    try {
        write_buffer_to_file(path.c_str(), false);
    } catch (const Unwind& u) {
        show_unwind(u);
        failed = true;
        streams_close_all();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    return failed;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.' || std::strstr(e->d_name, ".tarn-")) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Whichever way the file is replaced (renamed over, or rewritten in place because it has a
// second name), a save that fails half-way leaves the old text whole and no stray file.
TEST_F(InEditor, AFailedSaveLeavesTheOldFileWhole) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "a line of text that goes on\n";
    for (bool hard_linked : {false, true}) {
        SCOPED_TRACE(hard_linked ? "hard-linked" : "single name");
        const std::string path = dir + "/f";
        put(path, text);
        visit(path);
        blocks_sync();
        put(path, "old text\n", 0640);
        if (hard_linked) {
            ASSERT_EQ(link(path.c_str(), (dir + "/g").c_str()), 0);
        }
        buffer_for_file(path.c_str(), current_buffer, 1); // the change on disk is known
        EXPECT_TRUE(save_under_limit(path, 16384));
        EXPECT_NE(std::strstr(message_text, "File too large"), nullptr) << message_text;
        EXPECT_EQ(slurp(path), "old text\n");
        EXPECT_TRUE(current_buffer->modified);
        const std::vector<std::string> want =
            hard_linked ? std::vector<std::string>{"f", "g"} : std::vector<std::string>{"f"};
        EXPECT_EQ(names_in(dir), want);
        write_buffer_to_file(path.c_str(), false);
        EXPECT_EQ(slurp(hard_linked ? dir + "/g" : path), text); // a hard link stays one file
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        unlink((dir + "/g").c_str());
    }
}

// A file of another owner keeps its owner and group (only root may save one and keep them).
TEST_F(InEditor, ASavedFileKeepsItsOwner) {
    if (getuid() != 0) GTEST_SKIP() << "only root can give a file away";
    put(dir + "/theirs", "old\n", 0664);
    ASSERT_EQ(chown((dir + "/theirs").c_str(), 65534, 65534), 0);
    visit(dir + "/theirs");
    write_buffer_to_file((dir + "/theirs").c_str(), false);
    struct stat st;
    ASSERT_EQ(stat((dir + "/theirs").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// Saving a file visited through a symbolic link writes the file it leads to and keeps the link.
TEST_F(InEditor, ASymbolicLinkVisitedIsWrittenThrough) {
    put(dir + "/real", "old\n");
    ASSERT_EQ(symlink("real", (dir + "/link").c_str()), 0);
    visit(dir + "/link");
    insert_chars('x', 1);
    write_buffer_to_file((dir + "/link").c_str(), false);
    struct stat st;
    ASSERT_EQ(lstat((dir + "/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(slurp(dir + "/real"), "xold\n");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"link", "real"}));
    // The first save says which file it wrote; the next ones do not repeat it.
    EXPECT_NE(std::string(message_text).find(" [a link: wrote real]"), std::string::npos) << message_text;
    insert_chars('y', 1);
    write_buffer_to_file((dir + "/link").c_str(), false);
    EXPECT_EQ(slurp(dir + "/real"), "xyold\n");
    EXPECT_EQ(std::string(message_text).find("a link"), std::string::npos) << message_text;
}

// A save's temporary file is named after the file and the editor, so that the next save of the
// file can tell what a killed editor left of its own from anything else and remove just that.
TEST_F(InEditor, ASaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    char name[PATH_SIZE];
    save_file_template("d/", "/x/notes.txt", SaveFile::new_text, name);
    EXPECT_EQ(std::string(name), "d/.notes.txt.tarn-save-" + std::to_string(getpid()) + "-XXXXXX");
    save_file_template("", std::string(300, 'n').c_str(), SaveFile::old_text, name);
    EXPECT_EQ(std::strlen(name), 255u) << "a long name is cut to fit, the unique part kept";
    EXPECT_EQ(std::string(name).substr(249), "XXXXXX");

    const std::string dead = "-9999999-"; // above any process number
    const std::vector<std::string> kept = {
        ".f.tarn-old" + dead + "abcdef",   // the old text of an in-place rewrite
        ".g.tarn-save" + dead + "abcdef",  // another file's
        ".f.tarn-save" + dead + "abcdefg", // not such a name
    };
    for (const std::string& k : kept) put(dir + "/" + k, "keep\n");
    put(dir + "/.f.tarn-save" + dead + "abcdef", "half a save");
    ASSERT_EQ(symlink("f", (dir + "/.f.tarn-save" + dead + "link00").c_str()), 0);
    put(dir + "/f", "old\n");
    visit(dir + "/f");
    write_buffer_to_file((dir + "/f").c_str(), false);
    std::vector<std::string> want = kept;
    want.push_back(".f.tarn-save" + dead + "link00"); // not a file of its own: never removed
    want.push_back("f");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(dir), want);
}

// With backups asked for, a save that can make none says so rather than nothing.
TEST_F(InEditor, ABackupThatCannotBeMadeIsReported) {
    if (getuid() == 0) GTEST_SKIP() << "root may write in any directory";
    make_backup_files = 1;
    ASSERT_EQ(mkdir((dir + "/ro").c_str(), 0755), 0);
    put(dir + "/ro/notes", "old\n", 0666);
    ASSERT_EQ(chmod((dir + "/ro").c_str(), 0555), 0);
    visit(dir + "/ro/notes");
    insert_chars('x', 1);
    write_buffer_to_file((dir + "/ro/notes").c_str(), false);
    EXPECT_EQ(slurp(dir + "/ro/notes"), "xold\n");
    EXPECT_NE(std::string(message_text).find(" [no backup: Permission denied]"), std::string::npos)
        << message_text;
    chmod((dir + "/ro").c_str(), 0755);
}

// The debug log takes the place of an old one as a new file with the old one's mode: the old
// file is never emptied in place.
TEST_F(InEditor, TheDebugLogReplacesAnOldOneAndKeepsItsMode) {
    put(dir + "/log", "old\n", 0640);
    struct stat before, after;
    ASSERT_EQ(stat((dir + "/log").c_str(), &before), 0);
    const int fd = create_replacing((dir + "/log").c_str());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "new\n", 4), 4);
    close(fd);
    ASSERT_EQ(stat((dir + "/log").c_str(), &after), 0);
    EXPECT_EQ(slurp(dir + "/log"), "new\n");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"log"}));
}

// Both layouts describe the same buffers: the classic one of 32-bit words while huge-files is
// off, the wide one of 64-bit words while it is on.
TEST_F(InEditor, RecoveryRefreshDescribesEveryModifiedFileBuffer) {
    put(dir + "/ten", "1\n2\n3\n4\n5\n6\n7\n8\n9\n"); // ten lines, the last one empty
    put(dir + "/three", "x\ny\n");
    // Buffers that other tests of this process left behind do not belong in this refresh.
    for (Buffer* b = buffer_list; b; b = b->next) b->modified = false;
    Buffer* home = current_buffer;
    visit(dir + "/ten");
    Buffer* other = buffer_new();
    set_current_buffer(other);
    visit(dir + "/three");
    Buffer* scratch = buffer_new();
    scratch->kind = KIND_SCRATCH;
    scratch->modified = true; // scratch buffers never count
    set_current_buffer(home);
    namespace rf = recovery_format;
    const struct {
        int huge_files;
        std::uint32_t version;
        std::size_t size;
    } layouts[] = {{0, rf::VERSION_CLASSIC, 280u + 2 * 524 + 13 * 4}, {1, rf::VERSION_WIDE, 296u + 2 * 536 + 13 * 8}};
    for (const auto& l : layouts) {
        huge_files = l.huge_files;
        recovery_changes.full = true;
        recovery_sync();

        std::string recovery;
        DIR* d = opendir(tmp_file_pathname);
        while (const dirent* e = readdir(d))
            if (std::strncmp(e->d_name, "tr", 2) == 0) recovery = std::string(tmp_file_pathname) + "/" + e->d_name;
        closedir(d);
        ASSERT_FALSE(recovery.empty());
        struct stat st;
        ASSERT_EQ(lstat(recovery.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const std::string bytes = slurp(recovery);
        const std::string store = slurp(store_path);
        rf::Contents c;
        std::string error;
        ASSERT_TRUE(rf::parse({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, c, error)) << error;
        EXPECT_EQ(c.header.version, l.version);
        EXPECT_EQ(c.header.pid, static_cast<std::uint32_t>(getpid()));
        EXPECT_STREQ(c.header.store_name, base_name(store_path));
        std::size_t words = 0;
        std::string texts;
        for (const rf::Buffer& b : c.buffers) {
            words += b.addresses.size();
            if (std::strcmp(b.record.buffer_name, "ten") && std::strcmp(b.record.buffer_name, "three")) continue;
            for (std::uint64_t a : b.addresses) {
                std::string line;
                ASSERT_TRUE(rf::fetch_text({reinterpret_cast<const std::uint8_t*>(store.data()), store.size()}, a,
                                           line, error)) << error;
                texts += line + "|";
            }
            texts += "/";
        }
        EXPECT_EQ(texts, "1|2|3|4|5|6|7|8|9||/x|y||/");
        // The file is rewritten from the start and never truncated: the counts say where data ends.
        const rf::Layout& layout = rf::layout_of(l.version);
        const std::size_t data_end =
            layout.header_size + c.buffers.size() * layout.record_size + words * layout.word_size;
        EXPECT_GE(bytes.size(), data_end);
        EXPECT_EQ(c.buffers.size(), 2u);
        EXPECT_EQ(data_end, l.size);
    }
    for (Buffer* b : {other, scratch}) b->modified = false;
    current_buffer->modified = false;
}

namespace {

std::string recovery_file_now() {
    std::string recovery;
    DIR* d = opendir(tmp_file_pathname);
    while (const dirent* e = readdir(d))
        if (std::strncmp(e->d_name, "tr", 2) == 0) recovery = std::string(tmp_file_pathname) + "/" + e->d_name;
    closedir(d);
    std::string bytes = slurp(recovery);
    if (bytes.size() >= 16) bytes.replace(12, 4, 4, '\0'); // the refresh time
    return bytes;
}

} // namespace

// In the first layout typing rewrites only the words of the lines typed into; the file must then
// hold exactly what a full rewrite would write, and lines coming or going must lay it out anew.
TEST_F(InEditor, RefreshAfterTypingPatchesTheFileAsAFullRewriteWould) {
    huge_files = 0;
    put(dir + "/ten", "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    for (Buffer* b = buffer_list; b; b = b->next) b->modified = false;
    visit(dir + "/ten");
    Buffer* b = current_buffer;
    move_to(lines_forward(b->first, 1), 0);
    insert_chars('a', 1); // a first change lays the file out
    recovery_sync();
    EXPECT_FALSE(recovery_changes.full);

    insert_chars('b', 2);
    move_to(lines_forward(b->first, 6), 0);
    insert_chars('c', 1);
    delete_chars(1, 1, false);
    move_to(lines_forward(b->first, 4), 0);
    EXPECT_FALSE(recovery_changes.full);
    recovery_sync();
    const std::string patched = recovery_file_now();
    recovery_changes.full = true;
    recovery_sync();
    EXPECT_EQ(patched, recovery_file_now());

    // A new line cannot be patched in: the refresh after it is a full one, and still exact.
    split_lines(1);
    EXPECT_TRUE(recovery_span_of(b)->structural);
    recovery_sync();
    const std::string rewritten = recovery_file_now();
    recovery_changes.full = true;
    recovery_sync();
    EXPECT_EQ(rewritten, recovery_file_now());
    b->modified = false;
    huge_files = 1;
}

// A closing console offers exactly the modified file buffers, each by its file name in a box
// of its own; a Yes saves, a No or a buffer without a file (no save-as box here) saves nothing,
// and the buffer that was current is current again.
TEST_F(InEditor, AClosingConsoleOffersTheModifiedFileBuffersInItsBoxes) {
    Buffer* first = current_buffer;
    put(dir + "/a", "old a\n");
    visit(dir + "/a");
    insert_chars('x', 1);
    Buffer* scratch = buffer_new();
    scratch->kind = KIND_SCRATCH;
    scratch->modified = true;
    Buffer* unnamed = buffer_new();
    unnamed->modified = true;
    for (const char* answer : {"n", "y"}) {
        vterm.yes_no_box = answer;
        testing::internal::CaptureStderr();
        offer_saves_on_close();
        const std::string asked = testing::internal::GetCapturedStderr();
        EXPECT_EQ(asked, "yes-no box: " + dir + "/a\n") << answer;
        EXPECT_EQ(slurp(dir + "/a"), answer[0] == 'y' ? "xold a\n" : "old a\n") << answer;
        EXPECT_EQ(first->modified, answer[0] != 'y') << answer;
        EXPECT_EQ(current_buffer, first);
    }
    EXPECT_TRUE(scratch->modified);
    EXPECT_TRUE(unnamed->modified);
    vterm.yes_no_box = nullptr;
}
