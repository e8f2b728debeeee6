// Walking and linking line lists, and ordering positions. A buffer's lines are linked both
// ways from first to last; chains outside any buffer (killed text) only through next. Walks
// that may meet lines of another list stop at the list's ends and say so.
#include <climits>

#include "text/line.h"
#include "text/undo.h"

int line_gap = 0;

static void note_change(LineChange kind, Buffer* b, Line* first, Line* last) {
    if (line_change_hook) line_change_hook(kind, b, first, last);
}

Line* line_insert_after(Buffer* buffer, Line* after) {
    Line* l = line_alloc();
    undo_note_linking(buffer, after);
    note_change(LineChange::linking, buffer, after, nullptr);
    if (after) {
        line_set_next(l, line_next(after));
        line_set_prev(l, after);
        line_set_next(after, l);
    } else {
        line_set_next(l, buffer ? buffer->first : nullptr);
        if (buffer) buffer->first = l;
    }
    if (line_next(l)) line_set_prev(line_next(l), l);
    if (buffer) {
        if (!line_next(l)) buffer->last = l;
        if (!buffer->point_line) buffer->point_line = l;
    }
    return l;
}

Line* lines_unlink(Buffer* buffer, Line* first, Line* last) {
    undo_note_unlinking(buffer, first, last);
    note_change(LineChange::unlinking, buffer, first, last);
    Line* before = line_prev(first);
    if (before)
        line_set_next(before, line_next(last));
    else
        buffer->first = line_next(last);
    if (line_next(last))
        line_set_prev(line_next(last), before);
    else
        buffer->last = before;
    line_set_prev(first, nullptr);
    line_set_next(last, nullptr);
    return first;
}

void line_set_text(Buffer* buffer, Line* line, DiskAddress addr) {
    undo_note_text(buffer, line);
    line_take_text(buffer, line, addr);
}

void line_take_text(Buffer* buffer, Line* line, DiskAddress addr) {
    note_change(LineChange::text, buffer, line, nullptr);
    line->addr = addr;
}

Line* last_of_chain(Line* line) {
    while (line_next(line))
        line = line_next(line);
    return line;
}

// A negative count walks the other way; the most negative int is taken as one step less, as
// no list is that long.
Line* lines_forward(Line* line, int n) {
    if (n < 0) return lines_backward(line, n == INT_MIN ? INT_MAX : -n);
    for (; n > 0 && line_next(line); --n)
        line = line_next(line);
    return line;
}

Line* lines_backward(Line* line, int n) {
    if (n < 0) return lines_forward(line, n == INT_MIN ? INT_MAX : -n);
    for (; n > 0 && line_prev(line); --n)
        line = line_prev(line);
    return line;
}

int line_count(Line* from, Line* to) {
    int n = 0;
    for (Line* l = from; l; l = line_next(l), ++n)
        if (l == to) return n;
    return to ? -1 : n;
}

// Steps outward from `from` both ways at once, at most reach steps: 1 when `to` lies after it,
// 0 before (or the same line), -1 on another list or out of reach; the steps taken are left
// in line_gap.
static int search_outward(Line* from, Line* to, int reach = INT_MAX) {
    Line* ahead = from;
    Line* behind = from;
    for (int steps = 0; (ahead || behind) && steps <= reach; ++steps) {
        if (ahead == to) return line_gap = steps, 1;
        if (behind == to) return line_gap = steps, 0;
        if (ahead) ahead = line_next(ahead);
        if (behind) behind = line_prev(behind);
    }
    line_gap = 0;
    return -1;
}

int line_distance(Line* a, Line* b) {
    if (a == b) return 0;
    return search_outward(a, b) < 0 ? 0 : line_gap;
}

bool lines_apart(Line* a, Line* b, int n) {
    return n <= 0 || search_outward(a, b, n - 1) < 0;
}

int position_before(Position p, Position q) {
    if (p.line == q.line) {
        line_gap = 0;
        return p.chr < q.chr ? 1 : 0;
    }
    return search_outward(p.line, q.line);
}

int order_positions(Position& p, Position& q) {
    if (position_before(q, p) != 1) return 0;
    const Position t = p;
    p = q;
    q = t;
    return 1;
}

LineWalk walk_outward(const Line* anchor, const Line* line, long limit, long& distance, bool (*go_on)()) {
    const Line* ahead = anchor;
    const Line* behind = anchor;
    for (long steps = 0; (ahead || behind) && steps <= limit; ++steps) {
        if (ahead == line || behind == line) {
            distance = ahead == line ? steps : -steps;
            return LineWalk::found;
        }
        if (ahead) ahead = line_next(ahead);
        if (behind) behind = line_prev(behind);
        if (go_on && steps % WALK_STRETCH == 0 && !go_on()) return LineWalk::stopped;
    }
    return LineWalk::not_found;
}
