// The commands that delete, kill, copy and yank. Killing commands leave this_cmd at CMD_KILL
// so that the next kill joins the same entry; yanks leave CMD_YANK for yank-pop.
#include <cstring>

#include "base/argument.h"
#include "base/loop_state.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "base/handlers.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "editing/kill_ring.h"
#include "editing/motion.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

Position mark_position(const Mark* m) { return Position{m->line, m->chr}; }

bool same_position(Position a, Position b) { return a.line == b.line && a.chr == b.chr; }

// A temporary mark that is deleted however the command ends.
// Kills from where point was to where motion leaves it.
void kill_by_motion(void (*motion)()) {
    Position start = point_position();
    motion();
    kill_to(start, true);
}

} // namespace

void cmd_delete_next_character() { delete_chars(1, arg_count, true); }

// In over-write mode the characters before point become blanks covering the same columns,
// and point ends where the first of them was.
void cmd_delete_previous_character() {
    Buffer* b = current_buffer;
    if ((b->minor_modes & MINOR_OVERWRITE) == 0 || linebuf[b->point_char] == '\0') {
        delete_chars(-1, arg_count, true);
        return;
    }
    const int before = char_count(linebuf, b->point_char);
    int n = arg_count < before ? arg_count : before;
    const ColumnCount c0 = point_column();
    backward_chars(n);
    const int width = static_cast<int>(c0 - point_column()); // as many blanks as columns
    if (text_is_utf8()) {
        // What is rubbed out becomes as many blanks as the columns it took, so a wide
        // character leaves two and the character after it stays.
        delete_chars(1, n, false);
        insert_chars(' ', width);
    } else {
        overwrite_chars(" ", width);
    }
    backward_chars(width);
}

void cmd_kill_region() { kill_to(mark_position(current_mark()), false); }

void cmd_copy_region() {
    Position m = mark_position(current_mark());
    Position p = point_position();
    if (same_position(m, p)) abort_command();
    Line* entry = new_kill_entry();
    if (position_before(p, m) < 0) return;
    order_positions(p, m);
    insert_lines_copy(p, m, Position{entry, 0}, nullptr);
}

void cmd_delete_white_space() { delete_white_space(); }

// Blank lines after a non-blank line all go; from a blank line, the run of blank lines around
// it shrinks to one.
void cmd_delete_blank_lines() {
    Buffer* b = current_buffer;
    if (!text_blank(linebuf + b->point_char)) return;
    HeldMark held;
    bool point_line_blank = text_blank(linebuf);
    while (text_blank(linebuf) && line_prev(b->point_line) != nullptr)
        move_to(line_prev(b->point_line), 0);
    // Only a blank first line means the run reaches the start of the buffer: a run that
    // follows a first line of text is reduced to one blank line like any other.
    bool at_start = b->point_line == b->first && text_blank(linebuf);
    move_to(b->point_line, INT_MAX);
    delete_white_space();
    move_lines(1, 1, false);
    while (text_blank(linebuf)) {
        bool on_last = b->point_line == b->last;
        if (on_last && linebuf[b->point_char] == '\0') break;
        delete_white_space();
        if (on_last) break;
        delete_chars(1, 1, false);
    }
    bool at_buffer_end = b->point_line == b->last && linebuf[b->point_char] == '\0';
    if (point_line_blank && !at_start && !at_buffer_end) open_lines(1);
    to_mark(held.mark);
}

void cmd_kill_next_word() {
    kill_by_motion([] { move_words(arg_count); });
}

void cmd_kill_previous_word() {
    kill_by_motion([] { move_words(-arg_count); });
}

// The target of kill-to-end-of-line with a numeric argument n other than 0.
static Position line_kill_target(int n) {
    Line* here = current_buffer->point_line;
    Line* target = lines_forward(here, n);
    int wanted = n < 0 ? -n : n;
    if (target == here || line_distance(here, target) < wanted)
        return Position{target, line_length(target)};
    return Position{target, 0};
}

void cmd_kill_to_end_of_line() {
    Buffer* b = current_buffer;
    Position target{b->point_line, static_cast<int>(std::strlen(linebuf))};
    if (arg_kind != ARG_NONE) {
        target = arg_count == 0 ? Position{b->point_line, 0} : line_kill_target(arg_count);
    } else if (text_blank(linebuf + b->point_char) && line_next(b->point_line) != nullptr) {
        target = Position{line_next(b->point_line), 0};
    }
    kill_to(target, false);
}

void cmd_kill_to_end_of_sentence() { kill_by_motion(cmd_forward_sentence); }

void cmd_kill_to_beginning_of_sentence() {
    negate_argument();
    cmd_kill_to_end_of_sentence();
}

void cmd_yank() {
    Position end = yank_current_entry();
    push_point();
    move_to(end);
}

// The slot yank-pop takes after a yank: the next non-empty slot going back in time, or
// forward with a negative argument.
static void step_kill_index() {
    int step = arg_count < 0 ? 1 : KILL_RING_SIZE - 1;
    for (int i = 0; i < KILL_RING_SIZE; ++i) {
        kill_index = (kill_index + step) % KILL_RING_SIZE;
        if (kill_ring[kill_index] != nullptr) return;
    }
}

void cmd_yank_pop() {
    Mark* m = current_mark();
    if (last_cmd == CMD_YANK)
        step_kill_index();
    else if (last_cmd != CMD_REGION_REPLACED)
        abort_command("Yank something first!");
    Position start = mark_position(m);
    Position here = point_position();
    // An empty entry yanked nothing, so there is nothing to take out again.
    if (!same_position(start, here)) {
        lines_release(delete_region(start, here));
        start = point_position();
    }
    Position end = yank_current_entry();
    mark_set(m, start.line, start.chr);
    move_to(end);
    if (last_cmd == CMD_REGION_REPLACED) this_cmd = CMD_OTHER;
}
