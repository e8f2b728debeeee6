// The error list's records and the stepping commands. The list is plain linked records; the
// hooks of the text subsystem keep it from ever pointing at a released Line or a killed Buffer.
// Such an entry is kept, without those references and never valid again, so the list keeps its
// order and the stepping commands pass over it; only a new list or the error buffer's end drops
// entries.
#include "process/errors.h"

#include <cstdlib>

#include "base/argument.h"
#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/window.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "base/memory.h"

ErrorEntry* error_list = nullptr;
ErrorEntry* current_error = nullptr;
Buffer* error_buffer = nullptr;

namespace {

ErrorEntry* last_entry = nullptr;

bool line_in(const Buffer* b, const Line* line) {
    if (!buffer_is_valid(b)) return false;
    for (const Line* l = b->first; l; l = line_next(l)) {
        if (l == line) return true;
        if (l == b->last) break;
    }
    return false;
}

} // namespace

void error_list_clear() {
    while (ErrorEntry* e = error_list) {
        error_list = e->next;
        std::free(e);
    }
    last_entry = current_error = nullptr;
}

void error_list_append(Buffer* file, Line* message, Line* target, int column) {
    auto* e = static_cast<ErrorEntry*>(alloc_or_fail(sizeof(ErrorEntry)));
    *e = ErrorEntry{file, message, target, column, last_entry, nullptr};
    (last_entry ? last_entry->next : error_list) = e;
    last_entry = e;
    if (!current_error) current_error = e;
}

bool error_entry_valid(const ErrorEntry* e) {
    return line_in(e->file_buffer, e->target_line) && line_in(error_buffer, e->message_line);
}

// The entry stays where it is, invalid for good, so that stepping over it reaches its
// neighbours as it would have before; only the references to the records go.
void purge_error_list() {
    // Only a released record's addr is 0: a line in use may hold the empty text at address 0
    // with ADDR_CHANGED set (a new empty line), and its entry must stay.
    auto released = [](const Line* l) { return l && l->addr == 0; };
    for (ErrorEntry* e = error_list; e; e = e->next) {
        if (!released(e->message_line) && !released(e->target_line)) continue;
        e->message_line = e->target_line = nullptr;
    }
}

void error_list_forget_buffer(Buffer* b) {
    if (b == error_buffer) {
        error_list_clear();
        error_buffer = nullptr;
        return;
    }
    // The entries stay, invalid from now on, so that stepping goes on from where the user was;
    // only the record, which a new buffer may reuse, is let go of.
    for (ErrorEntry* e = error_list; e; e = e->next)
        if (e->file_buffer == b) e->file_buffer = nullptr;
}

// An empty match would be found at point again and again.
bool step_over_empty_match(Position found, Position before) {
    if (found.line != before.line || found.chr != before.chr) return true;
    if (found.chr < line_length(found.line)) {
        move_to(found.line, found.chr + 1);
        return true;
    }
    if (found.line == current_buffer->last) return false;
    move_to(line_next(found.line), 0);
    return true;
}

void size_error_window() {
    const long rows = static_cast<long>(error_window_size) * screen_lines;
    if (rows < 100 || window_count() <= 1) return;
    change_window_height(current_window, static_cast<int>(rows / 100) + 1 - current_window->height);
}

// Makes sure both buffers have a window, popping up what is missing as the user would. The
// current window may still show the buffer that was current before the last switch: it is
// brought up to date first, its top line with it, or the buffer found in it would lose it at
// the next window selected.
static void show_both(Buffer* file) {
    window_show_buffer(current_window, current_buffer);
    Window* file_window = window_for_buffer(file);
    if (!window_for_buffer(error_buffer)) {
        if (file_window) select_window(file_window);
        pop_up_buffer(error_buffer->name, false, -1);
        if (!file_window) pop_up_buffer(file->name, false, -1);
    } else if (!file_window) {
        select_window(window_for_buffer(error_buffer));
        pop_up_buffer(file->name, false, -1);
    }
}

void show_current_error() {
    if (!current_error) abort_command("No errors!");
    if (!error_entry_valid(current_error)) {
        ring_bell();
        return;
    }
    const ErrorEntry e = *current_error;
    show_both(e.file_buffer);
    Window* error_window = window_for_buffer(error_buffer);
    select_window(error_window);
    move_to(e.message_line, 0);
    set_window_top(error_window, e.message_line);
    size_error_window();
    select_window(window_for_buffer(e.file_buffer));
    move_to(e.target_line, e.column);
    show_found_text(e.target_line, ByteCount(e.column), ByteCount(line_length(e.target_line)));
}

// Moves the current entry n steps (forward for a positive direction), then on over invalid
// entries while the list lasts.
static void step_errors(int direction, const char* end_word) {
    if (!current_error) abort_command("No errors!");
    auto neighbour = [direction](ErrorEntry* e) { return direction > 0 ? e->next : e->previous; };
    if (!neighbour(current_error)) {
        post_message("You're at the %s error.", end_word);
        return;
    }
    for (int n = arg_count; n > 0 && neighbour(current_error); --n)
        current_error = neighbour(current_error);
    while (!error_entry_valid(current_error) && neighbour(current_error))
        current_error = neighbour(current_error);
    show_current_error();
}

void cmd_next_error() { step_errors(1, "last"); }
void cmd_previous_error() { step_errors(-1, "first"); }
void cmd_current_error() { show_current_error(); }
