// Refreshes of the recovery file whose whole rewrite is made by a child process, as for a huge
// buffer: what ends up in the file is the buffer as it is, patches made after the child
// land in the file it left, and a child that cannot write stops every later refresh.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/settings.h"
#include "files/recovery.h"
#include "files/recovery_format.h"
#include "files/visit.h"
#include "display/consistency.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text_fixture.h"

namespace {

namespace rf = recovery_format;
using text_fixture::temp_dir;

// A file buffer of 300 lines, rewritten whole by a child as a big one would be.
void big_modified_buffer() {
    recovery_background_lines = 0;
    Buffer* b = current_buffer;
    b->kind = KIND_FILE;
    std::vector<DiskAddress> texts;
    for (int i = 0; i < 40; ++i) texts.push_back(line_store(std::string(30000, char('a' + i % 26)).c_str()));
    Line* line = b->first;
    line->addr = texts[0];
    for (int i = 1; i < 300; ++i) {
        line = line_insert_after(b, line);
        line->addr = texts[i % texts.size()];
    }
    move_to(lines_forward(b->first, 120), 7);
    mark_modified();
}

std::string recovery_file() {
    DIR* d = opendir(temp_dir.c_str());
    std::string found;
    while (const dirent* e = readdir(d))
        if (std::string(e->d_name).rfind("tr", 0) == 0 && std::strlen(e->d_name) == 8) found = e->d_name;
    closedir(d);
    return found.empty() ? found : temp_dir + "/" + found;
}

// Whether this process holds the file now at path open, which is what tells the recover
// program that the editor still runs.
bool holds_open(const std::string& path) {
    struct stat file, open_one;
    if (stat(path.c_str(), &file) != 0) return false;
    DIR* d = opendir("/proc/self/fd");
    bool found = false;
    while (const dirent* e = readdir(d))
        if (stat(("/proc/self/fd/" + std::string(e->d_name)).c_str(), &open_one) == 0 &&
            open_one.st_ino == file.st_ino && open_one.st_dev == file.st_dev)
            found = true;
    closedir(d);
    return found;
}

// The file parses and lists the current buffer exactly: every address and the point.
void expect_file_is_the_buffer() {
    std::ifstream in(recovery_file(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    rf::Contents c;
    std::string error;
    ASSERT_TRUE(rf::parse(bytes, c, error)) << error;
    ASSERT_EQ(c.buffers.size(), 1u);
    std::vector<std::uint64_t> want;
    std::uint64_t point_at = 0;
    for (Line* l = current_buffer->first; l; l = line_next(l)) {
        if (l == current_buffer->point_line) point_at = want.size();
        want.push_back(l->addr & ADDR_MASK);
    }
    EXPECT_EQ(c.buffers[0].addresses, want);
    EXPECT_EQ(c.buffers[0].record.point_line, point_at);
    EXPECT_EQ(c.buffers[0].record.point_char, static_cast<std::uint64_t>(current_buffer->point_char));
}

void new_line_after_point() {
    Line* l = line_insert_after(current_buffer, current_buffer->point_line);
    l->addr = current_buffer->first->addr;
    move_to(l, 0);
    mark_modified();
}

void type_in_point_line(const char* text) {
    std::strcat(linebuf, text);
    mark_modified();
}

TEST(RecoveryRefresh, ChildWritesTheWholeFileAndLaterPatchesFollowIt) {
    text_fixture::in_fresh_editor([] {
        big_modified_buffer();
        recovery_sync();   // the whole file, by a child
        EXPECT_TRUE(holds_open(recovery_file())); // before the child's rename and after it
        new_line_after_point();
        recovery_sync();   // waits for that child, then logs the new line in the file it left
        recovery_changes.full = true;
        recovery_sync();   // another child
        type_in_point_line("typed");
        new_line_after_point();
        recovery_sync();   // waits for it, then logs both in the file it renamed into place
        EXPECT_TRUE(holds_open(recovery_file()));
        expect_file_is_the_buffer();
        recovery_close(true);
        EXPECT_EQ(recovery_file(), "");
    });
}

TEST(RecoveryRefresh, ChildThatCannotWriteStopsLaterRefreshes) {
    text_fixture::in_fresh_editor([] {
        big_modified_buffer();
        recovery_sync();
        type_in_point_line("kept");
        recovery_sync(); // the child is done once this patch is in
        // A directory where the recovery file was: the next child cannot rename its file there.
        const std::string path = recovery_file();
        ASSERT_EQ(unlink(path.c_str()), 0);
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        new_line_after_point();
        recovery_changes.full = true;
        recovery_sync(); // this child fails
        type_in_point_line("lost");
        EXPECT_EQ(text_fixture::unwind_message([] { recovery_sync(); }).rfind("[I/O error(Is a directory); file = " + path, 0), 0u)
            << message_text;
        struct stat left;
        EXPECT_NE(stat((path + "+").c_str(), &left), 0); // the child took its file away
        new_line_after_point();
        EXPECT_EQ(text_fixture::unwind_message([] { recovery_sync(); }), ""); // and nothing more is tried
        EXPECT_NE(stat((path + "+").c_str(), &left), 0);
        rmdir(path.c_str());
    });
}

std::vector<std::uint8_t> recovery_bytes() {
    std::ifstream in(recovery_file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Random edits of every kind (lines typed into, split, joined, killed and yanked, near point
// and far from it) of a visited file, whose lines come from the file and from the store mixed,
// with refreshes in between: each refresh after the first only appends to the log, which costs
// what changed, the file read back is the buffer exactly, and the store stays consistent.
TEST(RecoveryRefresh, LoggedRefreshesFollowRandomEditsExactly) {
    text_fixture::in_fresh_editor([] {
        recovery_background_lines = 1L << 40;
        Buffer* b = current_buffer;
        const std::string path = temp_dir + "/visited.txt";
        std::string text;
        for (int i = 0; i < 2000; ++i) text += "visited line " + std::to_string(i) + std::string(i % 40, '.') + "\n";
        std::ofstream(path, std::ios::binary) << text;
        buffer_set_file(b, path.c_str());
        read_file(path.c_str(), false);
        std::vector<DiskAddress> texts;
        for (int i = 0; i < 10; ++i) texts.push_back(line_store(("text " + std::to_string(i)).c_str()));
        auto lines_in_place = [b] {
            int n = 0;
            for (Line* l = b->first; l; l = line_next(l)) n += is_file_text(l->addr);
            return n;
        };
        ASSERT_GT(lines_in_place(), 1900);
        move_to(lines_forward(b->first, 1000), 0);
        mark_modified();
        recovery_sync();
        std::mt19937 random(20270102);
        auto somewhere = [&] {
            const int jump = random() % 8 == 0 ? 900 : 20;
            return lines_forward(b->point_line, static_cast<int>(random() % (2 * jump + 1)) - jump);
        };
        std::uint32_t log_length = 0;
        int appended = 0;
        for (int round = 0; round < 200; ++round) {
            for (int edit = random() % 6; edit >= 0; --edit) {
                switch (random() % 4) {
                case 0: // a line typed into
                    move_to(somewhere(), 0);
                    type_in_point_line("x");
                    break;
                case 1: // a new line, or a run of them
                    move_to(somewhere(), 0);
                    for (int n = 1 + random() % 3; n > 0; --n) new_line_after_point();
                    break;
                case 2: { // a run of lines taken out
                    Line* first = somewhere();
                    Line* last = lines_forward(first, static_cast<int>(random() % 4));
                    if (first == b->first && !line_next(last)) break;
                    move_to(line_prev(first) ? line_prev(first) : line_next(last), 0);
                    lines_release(lines_unlink(b, first, last));
                    mark_modified();
                    break;
                }
                default: // a line given another line's text
                    line_set_text(b, somewhere(), texts[random() % texts.size()]);
                    mark_modified();
                }
            }
            recovery_sync();
            const std::vector<std::uint8_t> bytes = recovery_bytes();
            rf::Contents c;
            std::string error;
            ASSERT_TRUE(rf::parse(bytes, c, error)) << error << " after round " << round;
            // Each refresh appends, unless the span grew over most of the buffer (an edit far
            // from the others) or the log was full: then a full rewrite begins a new log.
            if (c.header.log_length > log_length) ++appended;
            log_length = c.header.log_length;
            expect_file_is_the_buffer();
            check_consistency(); // ends the process at the first fault
        }
        EXPECT_GT(appended, 150);
        EXPECT_GT(lines_in_place(), 1000); // still mixed
    });
}

// A change far from the last one is not looked for line by line: the next refresh is a full
// rewrite instead, still exact.
TEST(RecoveryRefresh, AChangeFarFromTheLastOneAsksForAFullRewrite) {
    text_fixture::in_fresh_editor([] {
        recovery_background_lines = 1L << 40;
        Buffer* b = current_buffer;
        b->kind = KIND_FILE;
        Line* line = b->first;
        for (int i = 1; i < 300000; ++i) {
            line = line_insert_after(b, line);
            line->addr = b->first->addr;
        }
        mark_modified();
        recovery_sync();
        type_in_point_line("near");
        EXPECT_FALSE(recovery_changes.full);
        // A third of the way down: the span would not cover most of the buffer, but the walk
        // to the line would be long.
        line_set_text(b, lines_forward(b->first, 100000), b->first->addr);
        EXPECT_TRUE(recovery_changes.full);
        recovery_sync();
        expect_file_is_the_buffer();
    });
}

// A refresh cut short after its changes went out but before its header did leaves the file as
// the refresh before it left it.
// Only a refresh that lays the file out whole is wanted ahead of its time: the first one of a
// modified buffer, and again once another buffer joins it; not one that adds a change.
TEST(RecoveryRefresh, TheWholeLayoutIsWantedOnlyWhenTheListedBuffersChange) {
    text_fixture::in_fresh_editor([] {
        EXPECT_FALSE(recovery_layout_wanted()) << "nothing modified";
        big_modified_buffer();
        recovery_background_lines = 1L << 40;
        EXPECT_TRUE(recovery_layout_wanted());
        recovery_sync();
        EXPECT_FALSE(recovery_layout_wanted());
        line_set_text(current_buffer, current_buffer->first, line_store("changed"));
        mark_modified();
        EXPECT_FALSE(recovery_layout_wanted()) << "a change is added to the file";
        Buffer* other = buffer_new();
        buffer_set_file(other, "other.txt");
        other->kind = KIND_FILE;
        other->modified = true;
        EXPECT_TRUE(recovery_layout_wanted());
    });
}

TEST(RecoveryRefresh, ChangesWithoutTheirHeaderAreNotRead) {
    text_fixture::in_fresh_editor([] {
        current_buffer->kind = KIND_FILE;
        for (int i = 0; i < 100; ++i) new_line_after_point();
        recovery_sync();
        type_in_point_line("before");
        recovery_sync();
        const std::vector<std::uint8_t> before = recovery_bytes();
        new_line_after_point();
        type_in_point_line("after");
        recovery_sync();
        std::vector<std::uint8_t> cut = recovery_bytes();
        ASSERT_GT(cut.size(), before.size());
        std::copy(before.begin(), before.begin() + rf::WIDE.header_size, cut.begin());
        rf::Contents was, now;
        std::string error;
        ASSERT_TRUE(rf::parse(before, was, error)) << error;
        ASSERT_TRUE(rf::parse(cut, now, error)) << error;
        EXPECT_EQ(now.buffers[0].addresses, was.buffers[0].addresses);
        EXPECT_EQ(now.buffers[0].record.point_line, was.buffers[0].record.point_line);
    });
}

// A store grown past 4 GiB: the refresh lists its addresses whole in the wide layout, and does
// so even with huge-files switched off since, where the classic words would cut them.
TEST(RecoveryRefresh, AddressesBeyondFourGiBAreListedWhole) {
    text_fixture::in_fresh_editor([] {
        current_buffer->kind = KIND_FILE;
        store_next = DiskAddress{5} << 32;
        Line* far = line_insert_after(current_buffer, current_buffer->first);
        far->addr = line_store("far");
        move_to(far, 1);
        mark_modified();
        for (const int huge : {1, 0}) {
            huge_files = huge;
            recovery_changes.full = true;
            recovery_sync();
            std::ifstream in(recovery_file(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            rf::Contents c;
            std::string error;
            ASSERT_TRUE(rf::parse(bytes, c, error)) << error;
            EXPECT_EQ(c.header.version, rf::VERSION_WIDE);
            EXPECT_EQ(c.header.store_next, store_next);
            expect_file_is_the_buffer();
        }
    });
}

// Another user of the temporary directory may put a symbolic link where the child's file goes;
// the file it leads to is never written, and the refresh still lands in the recovery file.
TEST(RecoveryRefresh, ALinkPlantedWhereTheChildWritesIsNeverFollowed) {
    text_fixture::in_fresh_editor([] {
        big_modified_buffer();
        recovery_background_lines = 1L << 30;
        recovery_sync(); // written by the editor itself: the file exists, no child yet
        const std::string victim = temp_dir + "/victim";
        std::ofstream(victim) << "precious\n";
        ASSERT_EQ(symlink(victim.c_str(), (recovery_file() + "+").c_str()), 0);
        recovery_background_lines = 0;
        new_line_after_point();
        recovery_changes.full = true;
        recovery_sync(); // a child
        type_in_point_line("typed");
        recovery_sync(); // waits for it
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious\n");
        expect_file_is_the_buffer();
        recovery_close(true);
        unlink(victim.c_str());
    });
}

} // namespace
