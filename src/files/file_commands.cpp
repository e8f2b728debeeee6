// The file commands: visiting, finding, inserting, writing and saving files, writing regions,
// saving every modified buffer, and the tutorial. Every window that showed a re-visited buffer
// is pointed at its new lines again even when the read is abandoned, so no window is ever left
// on a released line.
#include <cstring>
#include <vector>

#include "base/argument.h"
#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/invoke.h"
#include "display/message.h"
#include "display/window.h"
#include "system/path.h"
#include "files/replace_file.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"

// Counts the lines ahead of line, so the first line is 0. A line that is not in the buffer gives
// the buffer's full line count.
static int line_number(const Buffer* b, const Line* line) {
    int n = 0;
    for (const Line* l = b->first; l && l != line; l = line_next(l)) ++n;
    return n;
}

// The windows on a buffer whose text is replaced, with the line number each comes back to.
struct WindowPlace {
    Window* window;
    int line;
};

// The windows form a ring, so the walk ends on coming back to first_window. w->next is read after
// visit returns, so visit must not remove the window it is given.
template <class F> static void for_each_window(F visit) {
    Window* w = first_window;
    if (!w) return;
    do {
        visit(w);
        w = w->next;
    } while (w != first_window);
}

// Has to run before the buffer is erased, because it counts through the old lines to reach each
// window's point line. For a different file the old numbers mean nothing, and every window gets 0.
static std::vector<WindowPlace> windows_on(Buffer* b, bool same_file) {
    std::vector<WindowPlace> places;
    for_each_window([&](Window* w) {
        if (w->buffer != b) return;
        places.push_back({w, same_file ? line_number(b, w->point_line) : 0});
        w->flags |= WIN_CENTRE;
    });
    return places;
}

// Points the windows at their remembered line numbers (0 while the text is being replaced),
// so that no window is ever left on a released line.
static void place_windows(Buffer* b, const std::vector<WindowPlace>& places, bool at_numbers) {
    for (const WindowPlace& p : places) {
        p.window->top = b->first;
        p.window->point_line = at_numbers ? lines_forward(b->first, p.line) : b->first;
        p.window->point_char = 0;
    }
}

// Everything that needs the old text or may still stop the command comes before buffer_erase: the
// prompt, the offer to save, the checks on the file, and the line numbers of point and windows.
void cmd_visit_file() {
    Buffer* b = current_buffer;
    char name[PATH_SIZE];
    ask_file_name(nullptr, b->file_name, name);
    if (b->modified && ask_yes_no("Shall I make your changes to \"%s\" permanent? ", b->name))
        cmd_save_file();
    // Called for its effects, not its result: it aborts on a directory, FIFO or device while the
    // old text is still there, and examines the file afresh.
    buffer_for_file(name, nullptr, 0);
    check_changed_on_disk(b, name, "read");
    char canonical[PATH_SIZE];
    canonical_path(name, canonical);
    // buffer_set_file stores the canonical form, so the typed name must be made canonical before
    // the two can be compared.
    const bool same_file = b->file_name && std::strcmp(b->file_name, canonical) == 0;
    const int point_line = same_file ? line_number(b, point_position().line) : 0;
    const std::vector<WindowPlace> places = windows_on(b, same_file);
    buffer_erase(b);
    place_windows(b, places, false);
    {
        // Runs when the block is left, by an unwind out of read_file as well, and so before point
        // itself is moved below.
        ScopeExit back_in_place([&] { place_windows(b, places, true); });
        buffer_set_file(b, name);
        read_file(name, false);
    }
    move_to(lines_forward(b->first, point_line), 0);
}

void cmd_find_file() {
    char name[PATH_SIZE];
    ask_file_name(nullptr, current_buffer->file_name, name);
    previous_buffer = current_buffer;
    Buffer* b = buffer_visit_new(current_window, name, true, true);
    // buffer_visit_new makes the earlier buffer current again before it returns, so the switch has
    // to be made here.
    set_current_buffer(b);
    if (b->diverged) ring_bell();
}

void cmd_insert_file() {
    char name[PATH_SIZE];
    ask_file_name(nullptr, current_buffer->file_name, name);
    read_file(name, true);
}

// Characters that a shell or another program would take for something else.
static void check_file_name_characters(const char* name) {
    for (const char* p = name; *p; ++p) {
        const int c = static_cast<unsigned char>(*p);
        // The loop stops at the terminating zero, which strchr would otherwise find in any string.
        if (!(char_class_of(c) & C_PRINT) || std::strchr("*|<>?\"", c))
            abort_command("'%p': bad character in filename.", c);
    }
}

void cmd_write_file() {
    Buffer* b = current_buffer;
    char name[PATH_SIZE];
    ask_file_name(nullptr, b->file_name, name);
    // The buffer's present name, typed exactly as stored, is let through, so a file that already
    // has an odd name can still be written.
    if (!allow_bad_characters_in_filenames && !(b->file_name && std::strcmp(name, b->file_name) == 0))
        check_file_name_characters(name);
    check_overwrite(name);
    check_changed_on_disk(b, name, "write");
    b->kind = KIND_FILE;
    // Clears the recorded file time and the diverged mark, so the disk checks above have to come
    // first.
    buffer_set_file(b, name);
    write_buffer_to_file(name, false);
}

void cmd_save_file() {
    Buffer* b = current_buffer;
    if (!b->modified && !b->diverged) {
        // Without flag 1 the recorded time is kept and compared with the fresh one. If the file
        // was changed or deleted since, the stamps differ, b becomes diverged, and the save goes
        // on although nothing was edited.
        if (b->file_name) buffer_for_file(b->file_name, b, 0);
        if (!b->diverged) {
            post_message("No changes need to be written.");
            return;
        }
    }
    if (!b->file_name) {
        // The file-name prompt names the command that really asks.
        running_command = command_for_handler(cmd_write_file);
        cmd_write_file();
        return;
    }
    char name[PATH_SIZE];
    copystr_checked(name, b->file_name, sizeof name);
    check_overwrite(name);
    check_changed_on_disk(b, name, "save");
    write_buffer_to_file(name, false);
}

static void write_region_to(int mode) {
    const Mark* mark = current_mark();
    const Position from{mark->line, mark->chr};
    char name[PATH_SIZE];
    ask_file_name(nullptr, nullptr, name);
    // A plain write replaces the whole file through replace_file, while appending opens the file
    // itself and adds to it, hence the separate question about links.
    if (mode == STREAM_WRITE) {
        check_overwrite(name);
        check_changed_on_disk(nullptr, name, "write-region");
        replace_file(name, SavedRange{from, point_position(), true}, nullptr, make_backup_files);
        return;
    }
    confirm_writing_through_link(name, nullptr);
    FileStream* s = open_file(name, mode | STREAM_TELL, true);
    write_range(s, from, point_position(), true);
    close_reporting(s);
}

void cmd_write_region() { write_region_to(STREAM_WRITE); }
void cmd_append_region() { write_region_to(STREAM_APPEND); }

void cmd_write_modified_files() {
    if (!any_modified(false)) {
        post_message("[No buffers need saving]");
        return;
    }
    // Only the presence of an argument counts, not its value.
    save_all(arg_kind != ARG_NONE);
}

void cmd_make_buffer_unmodified() { clear_modified(); }

void cmd_teach_tarn() {
    previous_buffer = current_buffer;
    char own[PATH_SIZE];
    path_join(own, sizeof own, home_directory, "teach-tarn");
    Buffer* b = buffer_visit_new(current_window, own, true, false);
    set_current_buffer(b);
    // More than one line means the user's own copy already has text, which is kept. With a single
    // line, as in an empty buffer, the shared tutorial is inserted.
    if (b->first != b->last) return;
    char tutorial[PATH_SIZE];
    path_join(tutorial, sizeof tutorial, share_dir_pathname, "teach-tarn");
    read_file(tutorial, true);
}
