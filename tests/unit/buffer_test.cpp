// Buffers: creating and naming, visiting files (the "%s.%d" names, finding a visited file,
// divergence), switching with the write-back, killing with its window and replacement rules,
// the minor-mode switch, and the list-buffers listing.
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "command/buffer_kill.h"
#include "command/commands.h"
#include "engine/keymap.h"
#include "console/virtual_terminal.h"
#include "display/screen.h"
#include "editing/insert.h"
#include "files/visit.h"
#include "text_fixture.h"

using namespace text_fixture;

namespace {

// Writes the file below temp_dir, replacing an older one, and returns its full path. At most one
// new directory is made, so "a/notes.txt" works while a deeper path needs its upper directories to
// exist.
std::string make_file(const std::string& relative, const std::string& text) {
    const std::string path = temp_dir + "/" + relative;
    const std::size_t slash = path.rfind('/');
    // The result is ignored because the directory may be there already: for a plain "notes.txt"
    // this is temp_dir itself.
    mkdir(path.substr(0, slash).c_str(), 0700);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    return path;
}

// Gives the names in list order. New buffers are appended, so this is also the order in which they
// were made.
std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Buffer* b = buffer_list; b; b = b->next)
        out.push_back(b->name ? b->name : "(none)");
    return out;
}

// One window over a 24 x 80 virtual terminal, showing "Main"; the keys are bound as usual.
void start_windows() {
    build_default_keymaps();
    // The terminal gets its size before read_screen_size asks for it, and the screen is made
    // before the window that lies on it.
    virtual_terminal_reset(24, 80);
    read_screen_size();
    make_screen();
    make_first_window();
    window_show_buffer(current_window, current_buffer);
}

// Gives one entry for each line. A text that ends in a newline has an empty last line, so a file
// of "from c\n" gives two entries.
std::vector<std::string> buffer_lines(const Buffer* b) {
    std::vector<std::string> out;
    char text[LINEBUF_SIZE];
    // The same array is filled again for each line; push_back makes a string of its own from it
    // before the next copy.
    for (Line* l = b->first; l; l = line_next(l))
        out.push_back(line_copy_out(l, text));
    return out;
}

// buffer_new only links the buffer into the list. It does not make it current, and its single line
// is first, last and point line at once.
TEST(Buffer, NewBuffersAreUnnamedTextFileBuffersWithOneLine) {
    in_fresh_editor([] {
        Buffer* b = buffer_new();
        EXPECT_STREQ(b->name, "Sans un nom!");
        EXPECT_EQ(b->kind, KIND_FILE);
        EXPECT_EQ(b->major_mode, MAJOR_TEXT);
        EXPECT_EQ(b->first, b->last);
        EXPECT_EQ(b->first, b->point_line);
        EXPECT_EQ(buffer_list->next, b); // appended after "Main"
        EXPECT_NE(current_buffer, b);
        buffer_set_name(b, "Main"); // duplicates are allowed; the first one is found
        EXPECT_EQ(buffer_find("Main"), buffer_list);
        EXPECT_EQ(buffer_find(nullptr), nullptr);
        EXPECT_STREQ(file_label(b), "[No file]");
    });
}

TEST(Buffer, SwitchingWritesBackAndLoadsThePointLine) {
    in_fresh_editor([] {
        Buffer* main = current_buffer;
        // The typed text is in linebuf at first. Switching buffers has to write it back before
        // linebuf is loaded with the other buffer's line.
        insert_string("typed in main");
        Buffer* other = buffer_select_by_name(nullptr, "other");
        set_current_buffer(other);
        EXPECT_FALSE(linebuf_dirty);
        EXPECT_STREQ(line_text(main->first), "typed in main");
        EXPECT_STREQ(linebuf, "");
        set_current_buffer(main);
        EXPECT_STREQ(linebuf, "typed in main");
        // Point is kept in the buffer, so coming back finds it behind the 13 characters typed.
        EXPECT_EQ(main->point_char, 13);

        // This buffer is in no list, so set_current_buffer must refuse it and leave the current
        // buffer as it was.
        Buffer fake{};
        const std::string message = unwind_message([&] { set_current_buffer(&fake); });
        // The message holds the pointer's value, which differs from run to run, so only the text
        // around it is compared. rfind with position 0 matches at the start alone.
        EXPECT_EQ(message.rfind("Internal error: (0x", 0), 0u) << message;
        EXPECT_NE(message.find(") is not a valid buffer pointer!"), std::string::npos);
        EXPECT_EQ(current_buffer, main);
    });
}

TEST(Buffer, EraseLeavesOneEmptyLineAndClearsTheFlags) {
    in_fresh_editor([] {
        set_text({"a", "b", "c"});
        // The flags and the stamp get values other than their defaults first, so that the checks
        // can see buffer_erase clear them.
        mark_modified();
        current_buffer->diverged = true;
        current_buffer->file_time = FileStamp{7, 1, 2};
        buffer_erase(current_buffer);
        EXPECT_EQ(buffer_lines(current_buffer), std::vector<std::string>{""});
        EXPECT_FALSE(current_buffer->modified || current_buffer->diverged ||
                     current_buffer->not_read);
        EXPECT_EQ(current_buffer->file_time, FileStamp{});
        EXPECT_STREQ(linebuf, "");
        EXPECT_FALSE(linebuf_dirty);
    });
}

TEST(Buffer, VisitingNamesBuffersAfterTheFile) {
    in_fresh_editor([] {
        const std::string a = make_file("a/notes.txt", "from a\n");
        const std::string b = make_file("b/notes.txt", "from b\n");
        const std::string c = make_file("c/notes.txt", "from c\n");
        // The third argument says whether to read the file at once. With false the buffer gets its
        // name and is marked not_read until it is first made current.
        Buffer* first = buffer_visit_new(nullptr, a.c_str(), false, false);
        buffer_visit_new(nullptr, b.c_str(), false, false);
        buffer_visit_new(nullptr, c.c_str(), true, false);
        // The first buffer takes the file's last component as its name. Later files with the same
        // component get .1 and .2 added.
        EXPECT_EQ(names(),
                  (std::vector<std::string>{"Main", "notes.txt", "notes.txt.1", "notes.txt.2"}));
        // Visiting makes or finds a buffer but does not switch to it.
        EXPECT_STREQ(current_buffer->name, "Main");
        EXPECT_TRUE(first->not_read);
        EXPECT_EQ(buffer_lines(buffer_find("notes.txt.2")),
                  (std::vector<std::string>{"from c", ""}));

        set_current_buffer(first); // the deferred read happens now
        EXPECT_FALSE(first->not_read);
        EXPECT_EQ(buffer_lines(first), (std::vector<std::string>{"from a", ""}));
        EXPECT_STREQ(first->file_name, a.c_str());

        // The same file again gives its buffer; a changed time marks it diverged.
        EXPECT_EQ(buffer_visit_new(nullptr, a.c_str(), true, false), first);
        EXPECT_FALSE(first->diverged);
        // Sets both file times to a moment long past, so the modification time must differ from
        // the one kept when the file was read.
        struct utimbuf times {
            1000000, 1000000
        };
        ASSERT_EQ(utime(a.c_str(), &times), 0);
        // A changed file still gives the same buffer. It is only marked diverged, and its text is
        // not read again unasked.
        EXPECT_EQ(buffer_visit_new(nullptr, a.c_str(), true, false), first);
        EXPECT_TRUE(first->diverged);
        // "Main" and the three files: the repeated visits added no buffer.
        EXPECT_EQ(names().size(), 4u);
    });
}

TEST(Buffer, VisitingRefusesDirectoriesAndNamelessFiles) {
    in_fresh_editor([] {
        // The file inside is there only to have its directory made.
        make_file("dir/x", "");
        const std::string dir = temp_dir + "/dir";
        EXPECT_EQ(unwind_message([&] { buffer_visit_new(nullptr, dir.c_str(), true, false); }),
                  "[" + dir + " is a directory]");
        // The visit leaves what it found out about the path in is_directory and exists, which can
        // be read after the unwind too.
        EXPECT_TRUE(is_directory);
        EXPECT_EQ(unwind_message([] { buffer_visit_new(nullptr, "", true, false); }),
                  "[No file name]");
        EXPECT_EQ(names(), std::vector<std::string>{"Main"}); // no buffer is left behind
        const std::string missing = temp_dir + "/new.c";
        // A missing file is no error. The buffer is named after it and keeps the default stamp, as
        // there is no file time to record.
        Buffer* fresh = buffer_visit_new(nullptr, missing.c_str(), true, false);
        EXPECT_FALSE(exists);
        EXPECT_STREQ(fresh->name, "new.c");
        EXPECT_EQ(fresh->file_time, FileStamp{});
    });
}

// The window that shows the killed buffer has to move to the replacement as well, or it would go
// on pointing to a buffer that is gone.
TEST(Buffer, KillingTheCurrentBufferSelectsThePreviousOne) {
    in_fresh_editor([] {
        start_windows();
        Buffer* main = current_buffer;
        Buffer* work = buffer_select_by_name(current_window, "work");
        // The kill looks at previous_buffer first when it picks the replacement, so the test sets
        // it by hand before each kill.
        previous_buffer = main;
        set_current_buffer(work);
        buffer_kill(work);
        EXPECT_EQ(current_buffer, main);
        EXPECT_EQ(current_window->buffer, main);
        EXPECT_EQ(names(), std::vector<std::string>{"Main"});

        // Without a previous buffer the next one of the list replaces it.
        Buffer* next = buffer_select_by_name(nullptr, "next");
        previous_buffer = nullptr;
        // The list is "Main", "next" here, so with no previous buffer the one behind "Main" takes
        // over.
        buffer_kill(main);
        EXPECT_EQ(current_buffer, next);
        EXPECT_EQ(current_window->buffer, next);
    });
}

// The replacement has the same name as the buffer being killed, so it must be a new buffer and not
// the old one found again by its name.
TEST(Buffer, KillingTheOnlyMainLeavesAFreshMain) {
    in_fresh_editor([] {
        start_windows();
        Buffer* old = current_buffer;
        insert_string("old text");
        split_window(current_window, 1); // both windows show "Main"
        buffer_kill(old);
        EXPECT_EQ(names(), std::vector<std::string>{"Main"});
        EXPECT_EQ(window_count(), 1); // the replacement is "Main" by default: extra windows go
        EXPECT_EQ(first_window->buffer, current_buffer);
        // Only the pointer values are compared; old is not read any more after the kill.
        EXPECT_NE(current_buffer, old);
        EXPECT_EQ(buffer_lines(current_buffer), std::vector<std::string>{""});
        EXPECT_STREQ(linebuf, "");
    });
}

TEST(Buffer, KillingWithoutReplacementDeletesExtraWindows) {
    in_fresh_editor([] {
        start_windows();
        Buffer* main = current_buffer;
        Buffer* last = buffer_select_by_name(nullptr, "last");
        window_show_buffer(split_window(current_window, 1), last);
        // "last" is also at the end of the list, so neither a previous nor a next buffer is left
        // to choose.
        previous_buffer = nullptr;
        buffer_kill(last); // no previous, no next: the default "Main" is not shown twice
        EXPECT_EQ(window_count(), 1);
        EXPECT_EQ(first_window->buffer, main);
        EXPECT_EQ(names(), std::vector<std::string>{"Main"});
    });
}

TEST(Buffer, SelectingTheNthBuffer) {
    in_fresh_editor([] {
        start_windows();
        Buffer* main = current_buffer;
        Buffer* second = buffer_select_by_name(nullptr, "second");
        // The number counts places in the buffer list from 1: "Main" is 1 and "second" is 2.
        cmd_select_buffer_2();
        EXPECT_EQ(current_buffer, second);
        EXPECT_EQ(current_window->buffer, second);
        EXPECT_EQ(previous_buffer, main);
        EXPECT_EQ(unwind_message([] { cmd_select_buffer_3(); }), "[No such buffer]");
        // The refused selection leaves the current buffer as it was.
        EXPECT_EQ(current_buffer, second);
    });
}

// The keys the prompts of the next command read.
void type(const char* keys) {
    std::string error;
    // Keys left from an earlier script are dropped, and the read position goes back to 0 because
    // it is an index into the script.
    vterm.script.clear();
    vterm.script_pos = 0;
    // A failing ASSERT returns from this function only, so the test that called it would still go
    // on to its command.
    ASSERT_TRUE(parse_key_script(keys, vterm.script, error)) << error;
}

TEST(Buffer, SelectAndRenameThroughThePrompt) {
    in_fresh_editor([] {
        start_windows();
        // Called when a prompt reads past the end of the script. Ending the process with status 1
        // turns a missing key into a failure instead of a wait for input.
        vterm.on_exhausted = [] {
            ADD_FAILURE() << "a prompt wanted more keys";
            _exit(1);
        };
        Buffer* main = current_buffer;
        type("notes\r");
        cmd_select_buffer(); // a new name makes a new buffer
        Buffer* notes = current_buffer;
        EXPECT_STREQ(notes->name, "notes");
        EXPECT_EQ(previous_buffer, main);
        EXPECT_EQ(current_window->buffer, notes);
        // The answer is empty, just the return key, so the command falls back on previous_buffer,
        // and the two buffers change places.
        type("\r");
        cmd_select_buffer(); // an empty answer takes the previous buffer
        EXPECT_EQ(current_buffer, main);
        EXPECT_EQ(previous_buffer, notes);
        type("notes\r");
        cmd_rename_buffer(); // a duplicate name is not refused
        // The first prompt made "*minibuf*" before the command made "notes", so it stands between
        // the two. The first "notes" is the renamed "Main".
        EXPECT_EQ(names(), (std::vector<std::string>{"notes", "*minibuf*", "notes"}));
        // Of two buffers with the same name the first in the list is found, which is the renamed
        // one.
        EXPECT_EQ(buffer_find("notes"), main);
    });
}

TEST(Buffer, DeletingAndKillingAskFirst) {
    in_fresh_editor([] {
        start_windows();
        vterm.on_exhausted = [] {
            ADD_FAILURE() << "a prompt wanted more keys";
            _exit(1);
        };
        Buffer* work = buffer_select_by_name(nullptr, "work");
        // The modified flag is what makes cmd_delete_buffer ask whether one is sure.
        work->modified = true;
        // Two answers: the name of the buffer to delete, then "no" to the question about its
        // changes.
        type("work\rno\r");
        UnwindLevel level{};
        unwind_message([] { cmd_delete_buffer(); }, &level);
        // Refusing unwinds at the abort level, so the deletion is never reached and the buffer is
        // still found.
        EXPECT_EQ(level, UnwindLevel::abort); // "no" to "work modified, are you sure? "
        EXPECT_EQ(buffer_find("work"), work);
        buffer_select_by_name(nullptr, "spare");
        // Main: no; work [modified]: yes, then do not save it; *minibuf*: no; spare: yes.
        type("no\ryes\rno\rno\ryes\r");
        cmd_kill_some_buffers();
        // "work" and "spare" were the two answered with yes. Both are gone, and the others keep
        // their order.
        EXPECT_EQ(names(), (std::vector<std::string>{"Main", "*minibuf*"}));
        // All keys were used, so the command asked exactly five questions: one for each of four
        // buffers and a second one for the modified "work".
        EXPECT_EQ(vterm.script_pos, vterm.script.size());
    });
}

TEST(Buffer, MinorModeSwitch) {
    in_fresh_editor([] {
        struct Case {
            int kind, count, before, after;
        };
        // With a numeric argument 0 switches the mode off and 5 switches it on, whatever it was
        // before. Without one the mode is turned over, and other bits such as MINOR_READONLY stay.
        for (const Case& c :
             {Case{ARG_DIGITS, 0, MINOR_FILL, 0}, Case{ARG_DIGITS, 5, 0, MINOR_FILL},
              Case{ARG_DIGITS, 5, MINOR_FILL, MINOR_FILL}, Case{ARG_NONE, 1, 0, MINOR_FILL},
              Case{ARG_NONE, 1, MINOR_FILL | MINOR_READONLY, MINOR_READONLY}}) {
            current_buffer->minor_modes = c.before;
            arg_kind = c.kind;
            arg_count = c.count;
            toggle_minor_mode(MINOR_FILL, arg_kind != ARG_NONE, arg_count);
            EXPECT_EQ(current_buffer->minor_modes, c.after) << c.kind << " " << c.count;
        }
        // The loop left its last values in the argument variables, which are shared with the
        // commands.
        reset_argument();
    });
}

TEST(Buffer, AnyModifiedCountsOnlyBuffersThatCanBeSaved) {
    in_fresh_editor([] {
        Buffer* scratch = buffer_select_by_name(nullptr, "scratch");
        scratch->kind = KIND_SCRATCH;
        scratch->modified = true;
        // Even with true, which takes in process buffers, a modified scratch buffer does not
        // count.
        EXPECT_FALSE(any_modified(true));
        Buffer* process = buffer_select_by_name(nullptr, "process");
        process->kind = KIND_PROCESS;
        process->modified = true;
        EXPECT_FALSE(any_modified(false));
        EXPECT_TRUE(any_modified(true));
        current_buffer->modified = true;
        // A modified file buffer counts with false too.
        EXPECT_TRUE(any_modified(false));
    });
}

TEST(Buffer, ListBuffersListing) {
    in_fresh_editor([] {
        start_windows();
        // Sends the listing into the buffer "Buffer list", where the test can read it line by
        // line.
        send_typeout_to_buffer = 1;
        const std::string file = make_file("notes.txt", "one\ntwo\n");
        Buffer* notes = buffer_visit_new(nullptr, file.c_str(), true, false);
        cmd_list_buffers();
        Buffer* list = buffer_find("Buffer list");
        // An ASSERT, because buffer_lines would follow the null pointer if the listing had made no
        // buffer.
        ASSERT_NE(list, nullptr);
        const std::string label = file_label(notes);
        // The listing's own buffer (third) is being filled while it is listed.
        const std::vector<std::string> first = buffer_lines(list);
        // Two heading lines, three buffers and an empty last line. The listing's own row is left
        // out of the comparison below, as its line count depends on how far it was filled.
        ASSERT_EQ(first.size(), 6u);
        // The name column is as wide as the longest name and two spaces: "Buffer list" has 11
        // characters, so File starts 13 after Name. The file of two lines counts 3 because of the
        // empty one after its last newline.
        EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 4),
                  (std::vector<std::string>{"NO Lines Type        Name         File",
                                            "-- ----- ----        ----         ----",
                                            " 1     1 File        Main         [No file]",
                                            " 2     3 File        notes.txt    " + label}));

        // Each legend line when it applies, then an empty line.
        notes->modified = true;
        notes->diverged = true;
        const std::string unread = make_file("later.txt", "x\n");
        // The false leaves the file unread, which gives the buffer the "-" mark and a "?" in place
        // of its line count.
        buffer_visit_new(nullptr, unread.c_str(), false, false);
        // This name has 23 characters and widens the name column from 13 to 25 in every row.
        Buffer* temp = buffer_select_by_name(nullptr, "a-very-long-buffer-name");
        temp->kind = KIND_PROCESS;
        temp->modified = true;
        set_current_buffer(buffer_find("Main"));
        cmd_list_buffers();
        const std::vector<std::string> lines = buffer_lines(buffer_find("Buffer list"));
        // Four legend lines and an empty one, two heading lines, five buffers and the empty last
        // line make 13.
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(
            std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{
                "(* means buffer needs saving)", "(+ means temporary buffer has been modified)",
                "(- means file hasn't been read yet)",
                "(# means file has been changed since buffer was read or written)", "",
                "NO Lines Type        Name                     File"}));
        // The rows start at index 7 with "Main", so "notes.txt" is at 8. It is both changed on
        // disk and modified, and the two marks stand side by side.
        EXPECT_EQ(lines[8], " 2     3 File     #* notes.txt                " + label);
        EXPECT_EQ(lines[10], " 4     ? File      - later.txt                " +
                                 std::string(file_label(buffer_find("later.txt"))));
        // A modified process buffer gets "+" and not "*", as it is not one that needs saving.
        EXPECT_EQ(lines[11], " 5     1 Process   + a-very-long-buffer-name  [No file]");
    });
}

} // namespace
