// Marks, the mark ring and the rules that keep marks with their text. Every mark of a buffer
// is on its marks list (ring marks and the temporary marks of running operations alike), and
// a ring slot only ever holds a mark of that list. With highlight-mark on, any line a mark
// reaches or leaves is flagged for repainting.
#include "text/mark.h"

#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "text/buffer.h"
#include "text/line.h"
#include "base/memory.h"

void (*notice_hook)(const char* text) = nullptr;

namespace {

Mark* free_marks = nullptr; // records are kept for reuse, never given back

void flag_line(Line* line) {
    if (highlight_mark && line) line->addr |= ADDR_CHANGED;
}

void place(Mark* m, Line* line, int chr) {
    if (m->line != line) {
        flag_line(m->line);
        flag_line(line);
    }
    m->line = line;
    m->chr = chr;
}

void release(Mark* m) {
    flag_line(m->line);
    m->line = nullptr;
    m->next = free_marks;
    free_marks = m;
}

// Takes m off b's list; false when it is not there.
bool unlink_mark(Buffer* b, Mark* m) {
    for (Mark** link = &b->marks; *link; link = &(*link)->next) {
        if (*link == m) {
            *link = m->next;
            return true;
        }
    }
    return false;
}

} // namespace

Mark* mark_new(Line* line, int chr) {
    Mark* m = free_marks;
    if (m)
        free_marks = m->next;
    else
        m = static_cast<Mark*>(alloc_or_fail(sizeof(Mark)));
    m->line = nullptr;
    place(m, line, chr);
    m->next = current_buffer->marks;
    current_buffer->marks = m;
    return m;
}

void mark_set(Mark* m, Line* line, int chr) {
    place(m, line, chr);
}

void mark_delete(Mark* m) {
    if (!unlink_mark(current_buffer, m)) abort_command("Unknown mark!");
    release(m);
}

void marks_free_all(Buffer* b) {
    while (Mark* m = b->marks) {
        b->marks = m->next;
        release(m);
    }
    b->mark_ring.fill(nullptr);
    b->mark_index = 0;
}

void marks_reset(Buffer* b, Line* line) {
    for (Mark*& slot : b->mark_ring) {
        if (slot && unlink_mark(b, slot)) release(slot);
        slot = nullptr;
    }
    b->mark_index = 0;
    for (Mark* m = b->marks; m; m = m->next)
        place(m, line, 0);
}

Mark* current_mark() {
    Mark* m = current_buffer->mark_ring[current_buffer->mark_index];
    if (!m) abort_command("No mark.");
    return m;
}

void push_mark(Line* line, int chr) {
    Buffer* b = current_buffer;
    auto& ring = b->mark_ring;
    if (Mark* m = ring[b->mark_index]) {
        flag_line(m->line);
        b->mark_index = (b->mark_index + 1) % MARK_RING_SIZE;
        if (!ring[MARK_RING_SIZE - 1]) {
            // Room after the current entry: the newer entries move up one slot.
            for (int i = MARK_RING_SIZE - 1; i > b->mark_index; --i)
                ring[i] = ring[i - 1];
            ring[b->mark_index] = nullptr;
        }
    }
    if (Mark* oldest = ring[b->mark_index])
        place(oldest, line, chr);
    else
        ring[b->mark_index] = mark_new(line, chr);
    if (notice_hook) notice_hook("[Point pushed]");
}

void push_point() {
    push_mark(current_buffer->point_line, current_buffer->point_char);
}

void to_mark(const Mark* m) {
    move_to(m->line, m->chr);
}

void push_point_if_far(Line* line) {
    if (lines_apart(current_buffer->point_line, line, mark_threshold)) push_point();
}

void marks_after_insert(Line* line1, int char1, Line* line2, int char2) {
    for (Mark* m = current_buffer->marks; m; m = m->next)
        if (m->line == line1 && m->chr > char1) place(m, line2, m->chr + (char2 - char1));
}

void marks_after_delete(Line* line1, int char1, Line* line2, int char2) {
    for (Mark* m = current_buffer->marks; m; m = m->next) {
        bool deleted_line = false;
        for (Line* l = line1; l; l = line_next(l)) {
            if (l == m->line) {
                deleted_line = true;
                break;
            }
            if (l == line2) break;
        }
        if (!deleted_line || (m->line == line1 && m->chr <= char1)) continue;
        if (m->line == line2 && m->chr > char2)
            place(m, line1, m->chr - (char2 - char1));
        else
            place(m, line1, char1);
    }
}

void exchange_point_and_mark() {
    Mark* m = current_mark();
    const Position point = point_position();
    to_mark(m);
    place(m, point.line, point.chr);
}

HeldMark::HeldMark() : HeldMark(point_position()) {}

HeldMark::HeldMark(Position p) : mark(mark_new(p.line, p.chr)) {}

HeldMark::~HeldMark() {
    // A destructor must not unwind; the mark can only be missing if its buffer went away.
    try {
        mark_delete(mark);
    } catch (const Unwind&) {
    }
}
