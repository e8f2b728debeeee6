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
        l->next = after->next;
        l->prev = after;
        after->next = l;
    } else {
        l->next = buffer ? buffer->first : nullptr;
        if (buffer) buffer->first = l;
    }
    if (l->next) l->next->prev = l;
    if (buffer) {
        if (!l->next) buffer->last = l;
        if (!buffer->point_line) buffer->point_line = l;
    }
    return l;
}

Line* lines_unlink(Buffer* buffer, Line* first, Line* last) {
    undo_note_unlinking(buffer, first, last);
    note_change(LineChange::unlinking, buffer, first, last);
    Line* before = first->prev;
    if (before)
        before->next = last->next;
    else
        buffer->first = last->next;
    if (last->next)
        last->next->prev = before;
    else
        buffer->last = before;
    first->prev = nullptr;
    last->next = nullptr;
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
    while (line->next)
        line = line->next;
    return line;
}

// A negative count walks the other way; the most negative int is taken as one step less, as
// no list is that long.
Line* lines_forward(Line* line, int n) {
    if (n < 0) return lines_backward(line, n == INT_MIN ? INT_MAX : -n);
    for (; n > 0 && line->next; --n)
        line = line->next;
    return line;
}

Line* lines_backward(Line* line, int n) {
    if (n < 0) return lines_forward(line, n == INT_MIN ? INT_MAX : -n);
    for (; n > 0 && line->prev; --n)
        line = line->prev;
    return line;
}

int line_count(Line* from, Line* to) {
    int n = 0;
    for (Line* l = from; l; l = l->next, ++n)
        if (l == to) return n;
    return to ? -1 : n;
}

// Steps outward from `from` both ways at once: 1 when `to` lies after it, 0 before (or the
// same line), -1 on another list; the steps taken are left in line_gap.
static int search_outward(Line* from, Line* to) {
    Line* ahead = from;
    Line* behind = from;
    for (int steps = 0; ahead || behind; ++steps) {
        if (ahead == to) return line_gap = steps, 1;
        if (behind == to) return line_gap = steps, 0;
        if (ahead) ahead = ahead->next;
        if (behind) behind = behind->prev;
    }
    line_gap = 0;
    return -1;
}

int line_distance(Line* a, Line* b) {
    if (a == b) return 0;
    return search_outward(a, b) < 0 ? 0 : line_gap;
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
