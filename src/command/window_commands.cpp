// The window commands: splitting, deleting, resizing and switching windows, sideways scrolling,
// and showing a command's result in the other window (window-find).
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "engine/keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "minibuffer/complete.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

// The abort throws, so callers can go straight on without testing a result.
void need_two_windows() {
    if (window_count() == 1) abort_command("You only have one window!");
}

void switch_window(bool forward) {
    if (cursor_in_message_line) abort_command();
    need_two_windows();
    select_window(forward ? current_window->next : current_window->prev);
}

// An argument replaces scroll_width and keeps its sign, so a negative one scrolls the opposite
// way.
int sideways_amount() { return arg_kind != ARG_NONE ? arg_count : scroll_width; }

// Summed wide so that two huge arguments saturate instead of overflowing the offset.
void shift_window(int by) {
    const long long offset = static_cast<long long>(static_cast<int>(current_window->offset)) + by;
    // At offset 5, scrolling right by 8 gives -3, which is stored as 0, the unshifted position.
    current_window->offset = ColumnCount(static_cast<int>(std::clamp<long long>(offset, 0, INT_MAX)));
    mode_lines_changed = true;
}

// The command window-find runs for a key, or none.
CommandHandler window_find_handler(int key) {
    switch (key) {
    case 'T': case 't': return cmd_find_tag;
    case 'T' - 64: return cmd_find_tag_at_point;
    case 'F': case 'f': return cmd_find_file;
    case 'B': case 'b': return cmd_select_buffer;
    default: return nullptr;
    }
}

} // namespace

void cmd_split_current_window() {
    // The argument is the number of windows wanted in place of this one: 3 asks split_window for 2
    // more.
    select_window(split_window(current_window, arg_kind != ARG_NONE ? arg_count - 1 : 1));
}

void cmd_delete_current_window() {
    // Taken before the deletion, after which current_window need not be the same window.
    previous_buffer = current_window->buffer;
    delete_window(current_window);
}

// The windows form a ring, so while two remain, next is another window and the current one
// survives.
void cmd_delete_other_windows() {
    while (window_count() > 1) delete_window(current_window->next);
}

void cmd_next_window() { switch_window(true); }

void cmd_previous_window() { switch_window(false); }

void cmd_page_next_window() {
    need_two_windows();
    cmd_next_window();
    cmd_next_page();
    cmd_previous_window();
}

// The sign of the argument is dropped: -3 still grows the window by 3, and shrinking mirrors this.
void cmd_grow_window() { change_window_height(current_window, std::abs(arg_count)); }

void cmd_shrink_window() { change_window_height(current_window, -std::abs(arg_count)); }

void cmd_scroll_left() { shift_window(sideways_amount()); }

void cmd_scroll_right() { shift_window(-sideways_amount()); }

void cmd_goto_window_with_buffer() {
    char name[PATH_SIZE];
    truncstrsub(name, ask_buffer_name(previous_buffer, 2 | 4 | 8), sizeof name);
    Buffer* was = current_buffer;
    Window* found = nullptr;
    // Starts after the current window and stops on coming round to it, so a buffer shown only here
    // goes to pop_up_buffer.
    for (Window* w = current_window->next; w != current_window && !found; w = w->next)
        if (w->buffer && w->buffer->name && std::strcmp(w->buffer->name, name) == 0) found = w;
    if (found) select_window(found);
    else pop_up_buffer(name, false, -1);
    previous_buffer = was;
}

// Runs the chosen command in this window, notes where it ended, puts the old view back and shows
// the result in the next window.
void cmd_window_find() {
    Buffer* was = current_buffer;
    Position was_point = point_position();
    Line* was_top = current_window->top;
    CommandHandler handler = window_find_handler(read_key_echoing());
    if (!handler)
        abort_command("T: find-tag, ^T: find-tag-at-point, F: find-file, B: select-buffer.");
    ExecCmd(command_for_handler(handler));
    Buffer* result = current_buffer;
    // Saved before the old point is restored: when the command stayed in the same buffer, that
    // move would otherwise lose the place found.
    Position result_point = point_position();
    set_current_buffer(was);
    move_to(was_point);
    current_window->buffer = was;
    set_window_top(current_window, was_top);
    if (window_count() == 1) split_window(current_window, 1);
    window_show_buffer(current_window->next, result);
    select_window(current_window->next);
    // Comes after the selection, so that the result's point is set in the other window.
    move_to(result_point);
}
