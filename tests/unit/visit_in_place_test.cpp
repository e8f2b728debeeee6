// Visiting a file without copying it: its lines are read from the file itself through the line
// store's cache, nothing of it goes to the store's file, and when another program changes the
// file under the buffer every line is afterwards either its own text or empty (and counted),
// never another text, whether on screen or in a save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <span>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "display/message.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text_fixture.h"

namespace {

using text_fixture::in_fresh_editor;
using text_fixture::temp_dir;

void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Line i of the test file: lines of different lengths, so that some end in each block and some
// cross from one block into the next.
std::string line_of(int i) {
    return "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 61), 'x');
}

std::string numbered_lines(int n, const char* end = "\n") {
    std::string text;
    for (int i = 0; i < n; ++i) text += line_of(i) + end;
    return text;
}

void visit(const std::string& path) {
    buffer_erase(current_buffer);
    buffer_set_file(current_buffer, path.c_str());
    read_file(path.c_str(), false);
}

std::vector<std::string> buffer_lines() {
    std::vector<std::string> lines;
    for (Line* l = current_buffer->first; l; l = line_next(l)) lines.push_back(line_text(l));
    return lines;
}

int lines_in_place() {
    int n = 0;
    for (Line* l = current_buffer->first; l; l = line_next(l)) n += is_file_text(l->addr);
    return n;
}

// Every line is its own text or empty; gives how many are empty.
long expect_own_or_empty(int count) {
    const std::vector<std::string> lines = buffer_lines();
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(count + 1)); // and the empty line after the last
    long empty = 0;
    for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].empty())
            ++empty;
        else
            EXPECT_EQ(lines[i], line_of(i)) << "line " << i;
    }
    return empty;
}

constexpr int LINES = 40000; // about 1.5 MB: more blocks than the cache holds

TEST(VisitInPlace, LinesStayInTheFileAndSaveByteForByte) {
    in_fresh_editor([] {
        for (const char* end : {"\n", "\r\n"}) {
            const std::string path = temp_dir + "/big.txt";
            const std::string text = numbered_lines(LINES, end);
            put(path, text);
            visit(path);
            EXPECT_GT(lines_in_place(), LINES * 9 / 10) << end;
            EXPECT_EQ(expect_own_or_empty(LINES), 0) << end;
            EXPECT_TRUE(store_file_pending) << "nothing of the file went to the temporary directory";
            current_buffer->modified = true;
            write_buffer_to_file((temp_dir + "/copy.txt").c_str(), false);
            EXPECT_EQ(slurp(temp_dir + "/copy.txt"), text) << end;
        }
    });
}

// In the utf-8 mode the read counts characters for its message, and its lines still lie where
// their bytes are in the file.
TEST(VisitInPlace, TextBeyondAsciiStaysInTheFileInTheUtf8Mode) {
    in_fresh_editor([] {
        utf_8 = 1;
        const std::string path = temp_dir + "/utf8.txt";
        std::string text;
        for (int i = 0; i < LINES; ++i) text += "\u00e9\u6f22\u0e1b\u0e48 " + line_of(i) + "\n";
        put(path, text);
        visit(path);
        EXPECT_GT(lines_in_place(), LINES * 9 / 10);
        current_buffer->modified = true;
        write_buffer_to_file((temp_dir + "/copy.txt").c_str(), false);
        EXPECT_EQ(slurp(temp_dir + "/copy.txt"), text);
    });
}

TEST(VisitInPlace, SwitchedOffEveryLineIsCopied) {
    in_fresh_editor([] {
        visit_in_place = 0;
        const std::string path = temp_dir + "/f.txt";
        put(path, numbered_lines(2000));
        visit(path);
        EXPECT_EQ(lines_in_place(), 0);
        EXPECT_EQ(expect_own_or_empty(2000), 0);
    });
}

// The file changed by another program while it is visited: the next check takes what can still
// be read into the store and says how many lines could not; none is ever another line's text.
TEST(VisitInPlace, AFileChangedUnderTheBufferNeverShowsAWrongLine) {
    struct Case {
        const char* what;
        void (*change)(const std::string& path, const std::string& text);
        bool noticed;
        bool lines_lost;
    };
    const Case cases[] = {
        {"extended", [](const std::string& p, const std::string& t) { put(p, t + "more\n"); }, true, false},
        {"truncated", [](const std::string& p, const std::string& t) { put(p, t.substr(0, t.size() / 2)); }, true,
         true},
        {"rewritten in place", [](const std::string& p, const std::string& t) {
             std::string other = t;
             for (std::size_t i = 40000; i < 50000; ++i)
                 if (other[i] == 'x') other[i] = 'y';
             put(p, other);
         }, true, true},
        {"replaced by rename", [](const std::string& p, const std::string&) {
             put(p + ".new", "something else\n");
             ASSERT_EQ(std::rename((p + ".new").c_str(), p.c_str()), 0);
         }, false, false},
    };
    for (const Case& c : cases) {
        in_fresh_editor([&c] {
            const std::string path = temp_dir + "/log.txt";
            const std::string text = numbered_lines(LINES);
            put(path, text);
            visit(path);
            blocks_sync();
            // A block read now is the file as visited: it must stay right after the change.
            EXPECT_EQ(line_text(lines_forward(current_buffer->first, 100)), line_of(100));
            c.change(path, text);
            message_text[0] = '\0';
            const long lost = check_visited_files();
            EXPECT_EQ(lost > 0, c.lines_lost) << c.what;
            EXPECT_EQ(message_text[0] != '\0', c.noticed) << c.what << ": " << message_text;
            EXPECT_EQ(lines_in_place(), c.noticed ? 0 : lines_in_place()) << c.what;
            EXPECT_EQ(expect_own_or_empty(LINES), lost) << c.what;
            EXPECT_EQ(line_text(lines_forward(current_buffer->first, 100)), line_of(100)) << c.what;
            // A save writes the buffer as it now is, each line its own text or empty.
            current_buffer->modified = true;
            write_buffer_to_file((temp_dir + "/saved.txt").c_str(), false);
            const std::string saved = slurp(temp_dir + "/saved.txt");
            if (!c.lines_lost) {
                EXPECT_EQ(saved, text) << c.what;
            }
        });
    }
}

// Before a key the files' status is looked at once a second, not at every key; a save looks
// at once.
TEST(VisitInPlace, BeforeAKeyTheFilesAreLookedAtOnceAnInterval) {
    in_fresh_editor([] {
        const std::string path = temp_dir + "/f.txt";
        const std::string text = numbered_lines(LINES);
        put(path, text);
        visit(path);
        // The interval starts now, or did just before.
        check_visited_files(false, VisitedLook::when_due);
        put(path, text + "appended\n"); // only the file's size and time say it
        message_text[0] = '\0';
        check_visited_files(false, VisitedLook::when_due);
        EXPECT_GT(lines_in_place(), 0) << "looked at again within the interval";
        std::this_thread::sleep_for(std::chrono::milliseconds(VISITED_LOOK_INTERVAL_MS + 50));
        check_visited_files(false, VisitedLook::when_due);
        EXPECT_EQ(lines_in_place(), 0);
        EXPECT_NE(std::string(message_text).find("changed on disk"), std::string::npos) << message_text;
    });
}

// Killed lines read from the file are outside every buffer: the rescue takes them too.
TEST(VisitInPlace, ARescueTakesKilledLinesToo) {
    in_fresh_editor([] {
        const std::string path = temp_dir + "/f.txt";
        const std::string text = numbered_lines(LINES);
        put(path, text);
        visit(path);
        Line* first = lines_forward(current_buffer->first, 3000);
        Line* last = lines_forward(first, 9);
        static std::array<Line*, 1> killed;
        killed[0] = lines_unlink(current_buffer, first, last);
        kept_chains_hook = [] { return std::span<Line* const>(killed); };
        ASSERT_TRUE(is_file_text(killed[0]->addr));
        put(path, text + "appended\n");
        EXPECT_EQ(check_visited_files(), 0);
        int i = 3000;
        for (Line* l = killed[0]; l; l = line_next(l), ++i) {
            EXPECT_FALSE(is_file_text(l->addr)) << i;
            EXPECT_EQ(std::string(line_text(l)), line_of(i));
        }
        EXPECT_EQ(i, 3010);
    });
}

// A file with a second name is saved by rewriting it where it lies: the lines read from it are
// taken into the store first, so the save never reads the file it is cutting.
TEST(VisitInPlace, SavingOverTheVisitedFileInPlaceWritesEveryLine) {
    in_fresh_editor([] {
        const std::string path = temp_dir + "/f.txt";
        const std::string text = numbered_lines(LINES);
        put(path, text);
        ASSERT_EQ(link(path.c_str(), (temp_dir + "/g.txt").c_str()), 0);
        visit(path);
        EXPECT_GT(lines_in_place(), 0);
        current_buffer->modified = true;
        write_buffer_to_file(path.c_str(), false);
        EXPECT_EQ(slurp(temp_dir + "/g.txt"), text); // one file under both names, written whole
        EXPECT_EQ(lines_in_place(), 0);
        EXPECT_EQ(expect_own_or_empty(LINES), 0);
    });
}

// Lines read from a file rewritten before any check saw it: the save refuses once and says
// why, and then writes what the buffer holds.
TEST(VisitInPlace, ASaveAfterLinesWereLostSaysSoFirst) {
    in_fresh_editor([] {
        const std::string path = temp_dir + "/f.txt";
        put(path, numbered_lines(LINES));
        visit(path);
        put(path, "short\n");
        current_buffer->modified = true;
        const std::string message =
            text_fixture::unwind_message([&] { write_buffer_to_file((temp_dir + "/out.txt").c_str(), false); });
        EXPECT_NE(message.find("lines of a file changed on disk are empty"),
                  std::string::npos)
            << message;
        write_buffer_to_file((temp_dir + "/out.txt").c_str(), false);
        EXPECT_EQ(std::string(line_text(current_buffer->first)), line_of(0)); // the first line was copied
    });
}

} // namespace
