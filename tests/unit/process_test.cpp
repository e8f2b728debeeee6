// The pure pieces of the subprocess subsystem: finding the file and line of an error message
// with error-format-string, the error list's bookkeeping when lines and buffers go, the
// subprocess environment's slots, and the name of a command's output buffer. Each test runs in
// a fresh editor process (text_fixture), so the environment and the list start untouched.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

#include "process/environment.h"
#include "process/errors.h"
#include "process/subprocess.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/line_store.h"
#include "text_fixture.h"

using namespace text_fixture;

namespace {

// "name:number" of the first message found in text with the pattern, or "none".
std::string location_of(const char* text) {
    set_text({text});
    static CompiledPattern pattern;
    compile_pattern(error_format_string, MODE_REGEX, pattern);
    if (!search_buffer(1, pattern)) return "none";
    char name[GROUP_TEXT_SIZE];
    char number[GROUP_TEXT_SIZE];
    error_location(name, number);
    return std::string(name) + ":" + number;
}

int entry_count() {
    int n = 0;
    for (ErrorEntry* e = error_list; e; e = e->next) ++n;
    return n;
}

// A line record outside every buffer, with a text in the store.
Line* loose_line(const char* text) {
    Line* l = line_alloc();
    l->addr = line_store(text);
    return l;
}

} // namespace

TEST(ErrorFormat, DefaultPatternFindsEachMessageForm) {
    in_fresh_editor([] {
        const struct {
            const char* message;
            const char* found;
        } cases[] = {
            {"foo.c:12: warning", "foo.c:12"},
            {"foo.c(12): error C2065", "foo.c:12"},
            {"\"bar.c\", line 7: syntax error", "bar.c:7"},
            {"dir/x.h:  3) odd", "dir/x.h:3"},
            {"ld:: lib/m.c(40)", "lib/m.c:40"},
            {"warning ( bar.c(9) ), unused", "bar.c:9"},
            // the first form only at the start of a line, and never without a number
            {" foo.c:12: indented", "none"},
            {"foo.c: no number", "none"},
            {"make: *** [all] Error 2", "none"},
            // the second form only at the end of a line
            {"ld:: lib/m.c(40) more", "none"},
        };
        for (const auto& c : cases) EXPECT_EQ(location_of(c.message), c.found) << c.message;
    });
}

TEST(ErrorFormat, EitherGroupMayHoldTheLineNumber) {
    in_fresh_editor([] {
        copystr_checked(error_format_string, "line \\([0-9]*\\) of \\([a-z.]*\\)",
                        sizeof error_format_string);
        EXPECT_EQ(location_of("line 4 of x.c"), "x.c:4");
        // both starting with digits: kept in place
        copystr_checked(error_format_string, "\\([0-9a-z.]*\\)@\\([0-9]*\\)",
                        sizeof error_format_string);
        EXPECT_EQ(location_of("9.c@5"), "9.c:5");
    });
}

TEST(ErrorList, ReleasedLinesAndKilledBuffersLeaveInvalidEntriesInPlace) {
    in_fresh_editor([] {
        set_text({"message 1", "message 2", "message 3"});
        Buffer* messages = error_buffer = current_buffer;
        Buffer* file = buffer_select_by_name(nullptr, "file");
        ASSERT_EQ(current_buffer, messages);
        Line* targets[3] = {loose_line("a"), loose_line("b"), loose_line("c")};
        for (int i = 0; i < 3; ++i) error_list_append(file, line_n(i + 1), targets[i], 0);
        EXPECT_EQ(current_error, error_list);
        // a target outside the file buffer makes the entry invalid, never a crash
        EXPECT_FALSE(error_entry_valid(error_list));
        // a released line's entry keeps its place (and stays current) without the reference
        current_error = error_list->next;
        lines_release(targets[1]);
        purge_error_list();
        ASSERT_EQ(entry_count(), 3);
        EXPECT_EQ(current_error, error_list->next);
        EXPECT_EQ(current_error->target_line, nullptr);
        EXPECT_EQ(current_error->message_line, nullptr);
        EXPECT_FALSE(error_entry_valid(current_error));
        EXPECT_EQ(current_error->next->target_line, targets[2]);
        // a new empty line in use (its text at address 0, to be repainted) is no released one
        targets[2]->addr = ADDR_CHANGED;
        purge_error_list();
        EXPECT_EQ(current_error->next->target_line, targets[2]);
        purge_error_list(); // an entry already without references is no trouble
        EXPECT_EQ(entry_count(), 3);
        // killing the file buffer leaves its entries in place, invalid; killing the error
        // buffer empties the list
        error_list_clear();
        error_list_append(file, line_n(1), targets[0], 0);
        error_list_append(current_buffer, line_n(1), line_n(2), 0);
        EXPECT_TRUE(error_entry_valid(error_list->next));
        error_list_forget_buffer(file);
        ASSERT_EQ(entry_count(), 2);
        EXPECT_EQ(error_list->file_buffer, nullptr);
        EXPECT_FALSE(error_entry_valid(error_list));
        EXPECT_TRUE(error_entry_valid(error_list->next));
        error_list_forget_buffer(error_buffer);
        EXPECT_EQ(entry_count(), 0);
        EXPECT_EQ(current_error, nullptr);
        // a list built after the clearing starts cleanly
        error_list_append(current_buffer, line_n(1), line_n(2), 0);
        EXPECT_EQ(entry_count(), 1);
        EXPECT_EQ(current_error, error_list);
    });
}

TEST(SubprocessEnvironment, SlotsGrowByFiveAndAreReused) {
    in_fresh_editor([] {
        const int inherited = [] {
            int n = 0;
            for (char* const* e = subprocess_environment(); *e; ++e) ++n;
            return n;
        }();
        EXPECT_FALSE(subprocess_env.owned);
        EXPECT_EQ(subprocess_env.spare, 0);
        environment_export("TARN_FOO=1");
        EXPECT_TRUE(subprocess_env.owned);
        EXPECT_EQ(subprocess_env.spare, 4);
        char** grown = subprocess_env.entries;
        // the same name takes the first entry's slot
        environment_export("TARN_FOO=2");
        EXPECT_STREQ(subprocess_env.entries[inherited], "TARN_FOO=2");
        for (const char* text : {"TARN_B=1", "TARN_C=1", "TARN_D=1", "TARN_E=1"}) environment_export(text);
        EXPECT_EQ(subprocess_env.entries, grown); // four more names needed no growth
        EXPECT_EQ(subprocess_env.spare, 0);
        environment_unset("TARN_B");
        environment_unset("TARN_C");
        environment_unset("TARN_FOO=2"); // a NAME=value names nothing
        EXPECT_EQ(subprocess_env.spare, 2);
        environment_export("TARN_F=1");
        environment_export("TARN_G=1");
        EXPECT_EQ(subprocess_env.entries, grown);
        environment_export("TARN_H"); // no "=": nothing
        EXPECT_EQ(subprocess_env.spare, 0);
        const char* expected[] = {"TARN_FOO=2", "TARN_D=1", "TARN_E=1", "TARN_F=1", "TARN_G=1"};
        for (int i = 0; i < 5; ++i) EXPECT_STREQ(subprocess_env.entries[inherited + i], expected[i]);
        EXPECT_EQ(subprocess_env.entries[inherited + 5], nullptr);
        environment_export("TARN_I=1");
        EXPECT_NE(subprocess_env.entries, grown);
        EXPECT_EQ(subprocess_env.spare, 4);
    });
}

TEST(OutputBufferName, LastComponentOfTheFirstWordInBrackets) {
    const struct {
        const char* command;
        const char* name;
    } cases[] = {
        {"make -k all", "[make]"},
        {" \t/usr/bin/cc -c x.c", "[cc]"},
        {"ls", "[ls]"},
        {"a%sb c", "[a%sb]"},
        {"", "["},
        {"   ", "["},
    };
    for (const auto& c : cases) {
        char name[OUTPUT_NAME_SIZE];
        output_buffer_name(c.command, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.command;
    }
    char name[OUTPUT_NAME_SIZE];
    output_buffer_name(std::string(400, 'w').c_str(), name, sizeof name);
    EXPECT_EQ(std::strlen(name), 256u);
}

TEST(UnixToBuf, ProgramsStartCleanAndTheEditorsDescriptorsComeBack) {
    in_fresh_editor([] {
        // The editor ignores SIGPIPE; a program must not inherit that, or the end of a pipe
        // it writes into shows up as an error message in the output.
        std::signal(SIGPIPE, SIG_IGN);
        struct stat before[3];
        for (int fd = 0; fd < 3; ++fd) ASSERT_EQ(fstat(fd, &before[fd]), 0);
        set_text({""});
        EXPECT_EQ(UnixToBuf(RUN_SHELL, "Main", nullptr, "yes | head -2; exit 3"), 3);
        EXPECT_STREQ(line_text(current_buffer->first), "y");
        EXPECT_STREQ(line_text(line_next(current_buffer->first)), "y");
        EXPECT_EQ(line_next(line_next(current_buffer->first)), current_buffer->last);
        for (int fd = 0; fd < 3; ++fd) {
            struct stat after;
            ASSERT_EQ(fstat(fd, &after), 0);
            EXPECT_EQ(after.st_ino, before[fd].st_ino) << fd;
            EXPECT_EQ(after.st_dev, before[fd].st_dev) << fd;
        }
        // every temporary file is gone again
        DIR* dir = opendir(temp_dir.c_str());
        ASSERT_NE(dir, nullptr);
        int others = 0;
        while (dirent* d = readdir(dir))
            if (std::strncmp(d->d_name, "t", 1) == 0) ++others;
        closedir(dir);
        EXPECT_EQ(others, 0);
    });
}
