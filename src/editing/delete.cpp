// The deletion primitives. A deletion either completes (text joined into the first line,
// marks collapsed, modified flag and repaint flag set) or fails before anything changed: a
// join that would pass the longest line there may be is refused up front, so no edit of linebuf that is
// not yet written back can be lost by the failure.
#include "editing/delete.h"

#include <cstdlib>
#include <cstring>

#include "base/unwind.h"
#include "display/window.h"
#include "editing/kill_ring.h"
#include "editing/motion.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"

void delete_text(Position p1, Position p2) {
    move_to(p1);
    int rest = p1.line == p2.line ? static_cast<int>(std::strlen(linebuf + p2.chr))
                                  : line_length(p2.line) - p2.chr;
    if (p1.chr + rest > line_limit()) line_too_long(2);
    if (p1.line != p2.line) flag_windows_on_lines(p1.line, p2.line);
    if (p1.line == p2.line) mark_modified_in_line(p1.chr);
    else mark_modified();
    Buffer* b = current_buffer;
    if (p1.line == p2.line)
        std::memmove(linebuf + p1.chr, linebuf + p2.chr, static_cast<std::size_t>(rest) + 1);
    else
        text_put(linebuf, p1.chr, line_text(p2.line) + p2.chr);
    // The joined line is exactly p2's line: it takes over that text without storing it anew.
    if (p1.line != p2.line && p1.chr == 0 && p2.chr == 0) line_set_text(b, p1.line, p2.line->addr);
    marks_after_delete(p1.line, p1.chr, p2.line, p2.chr);
    b->point_line->addr |= ADDR_CHANGED;
}

// Takes the lines after `after` through last out of the current buffer; they stay linked to
// each other and last ends their chain. Gives the first of them.
static Line* unlink_lines(Line* after, Line* last) {
    return lines_unlink(current_buffer, line_next(after), last);
}

Line* delete_region(Position p1, Position p2) {
    if (p2.line == nullptr || (p1.line == p2.line && p1.chr == p2.chr)) abort_command();
    if (position_before(p1, p2) < 0) abort_command();
    order_positions(p1, p2);
    workbuf_copy(p1.line);
    if (p1.line == p2.line) workbuf[p2.chr] = '\0';
    delete_text(p1, p2);
    Line* chain = line_alloc();
    line_set_prev(chain, nullptr);
    line_set_next(chain, nullptr);
    chain->addr = line_store(workbuf + p1.chr);
    if (p1.line != p2.line) {
        workbuf_copy(p2.line);
        workbuf[p2.chr] = '\0';
        line_set_text(current_buffer, p2.line, line_store(workbuf));
        line_set_next(chain, unlink_lines(p1.line, p2.line));
        line_set_prev(line_next(chain), chain);
    }
    return chain;
}

void delete_chars(int direction, int count, bool kill) {
    Position start = point_position();
    if (direction == 1)
        forward_chars(count);
    else
        backward_chars(count);
    Position now = point_position();
    if (now.line == start.line && now.chr == start.chr) abort_command();
    if (kill && std::abs(count) > 1) {
        kill_to(start, true);
        return;
    }
    order_positions(start, now);
    delete_text(start, now);
    if (start.line != now.line) lines_release(unlink_lines(start.line, now.line));
}

void white_space_around_point(int& from, int& to) {
    from = to = current_buffer->point_char;
    while (from > 0 && (linebuf[from - 1] == ' ' || linebuf[from - 1] == '\t')) --from;
    while (linebuf[to] == ' ' || linebuf[to] == '\t') ++to;
}

void delete_white_space() {
    Buffer* b = current_buffer;
    int from, to;
    white_space_around_point(from, to);
    if (from == to) return;
    b->point_char = from;
    marks_after_delete(b->point_line, from, b->point_line, to);
    std::memmove(linebuf + from, linebuf + to, std::strlen(linebuf + to) + 1);
    b->point_line->addr |= ADDR_CHANGED;
    mark_modified_in_line(from);
}
