// Following what changed since the last recovery refresh. Every index is found by a walk from
// the buffer's anchor, the line noted last, so the cost is the distance between changes; a
// change in a span that already covers most of a big buffer gives up, as a full rewrite then
// costs no more than writing the span.
#include <algorithm>

#include "files/recovery.h"
#include "text/buffer.h"
#include "text/line.h"

RecoveryChanges recovery_changes;

namespace {

// A span over more lines than this and over most of its buffer is not worth following.
constexpr long SPAN_WORTH_FOLLOWING = 64;
// A change further than this from the one before is not looked for: the walk would cost that
// key more than a full rewrite, which a child makes for a huge buffer, costs the refresh.
constexpr long LONGEST_WALK = 1L << 16;

void give_up() {
    recovery_changes.full = true;
}

// The span of b, or none after giving up: b is not one the file lists. A scratch buffer is
// never listed and its changes never matter.
RecoverySpan* followed(const Buffer* b) {
    if (!b || recovery_changes.full || b->kind == KIND_SCRATCH) return nullptr;
    RecoverySpan* s = recovery_span_of(b);
    if (!s) give_up();
    return s;
}

// Widens the span to hold lines first..end-1 of the buffer as it is now.
void widen(RecoverySpan& s, long first, long end) {
    const long after = s.lines - end;
    if (!s.changed) {
        s.kept_before = first;
        s.kept_after = after;
        s.changed = true;
    } else {
        s.kept_before = std::min(s.kept_before, first);
        s.kept_after = std::min(s.kept_after, after);
    }
    const long span = s.lines - s.kept_before - s.kept_after;
    if (!s.provisional && span > SPAN_WORTH_FOLLOWING && span > s.lines / 2) give_up();
}

} // namespace

void recovery_follow(Buffer* b, Line* anchor, long anchor_index, long lines) {
    RecoveryChanges& c = recovery_changes;
    if (c.count == RecoveryChanges::MAX_BUFFERS) {
        give_up();
        return;
    }
    c.spans[c.count++] = RecoverySpan{b, anchor, anchor_index, lines, lines, false, false, false, 0, 0};
}

void recovery_follow_provisionally(Buffer* b, Line* anchor) {
    recovery_follow(b, anchor, 0, 0);
    if (RecoverySpan* s = recovery_span_of(b)) s->provisional = true;
}

// Every index moves by the anchor's, and the lines kept after the span by the lines that the
// count from 0 did not know of.
void recovery_rebase(Buffer* b, long anchor_index, long lines) {
    RecoverySpan* s = recovery_span_of(b);
    if (!s || !s->provisional) return;
    s->provisional = false;
    s->anchor_index += anchor_index;
    s->kept_before += anchor_index;
    s->kept_after += lines - anchor_index;
    s->lines += lines;
    s->listed += lines;
    if (s->changed) widen(*s, s->kept_before, s->lines - s->kept_after); // checks the span's size
}

RecoverySpan* recovery_span_of(const Buffer* b) {
    RecoveryChanges& c = recovery_changes;
    for (int i = 0; i < c.count; ++i)
        if (c.spans[i].buffer == b) return &c.spans[i];
    return nullptr;
}

long recovery_index_of(RecoverySpan& s, Line* line) {
    long distance = 0;
    if (walk_outward(s.anchor, line, LONGEST_WALK, distance) != LineWalk::found) return -1;
    s.anchor_index += distance;
    s.anchor = line;
    return s.anchor_index;
}

Line* recovery_line_at(RecoverySpan& s, long index) {
    Line* l = s.anchor;
    long at = s.anchor_index;
    for (; l && at < index; ++at) l = line_next(l);
    for (; l && at > index; --at) l = line_prev(l);
    if (l) {
        s.anchor = l;
        s.anchor_index = at;
    }
    return l;
}

namespace {

void note_linking(Buffer* b, Line* after) {
    RecoverySpan* s = followed(b);
    if (!s) return;
    long at = 0;
    if (after) {
        at = recovery_index_of(*s, after) + 1; // after stays the anchor: its index stays
        if (at == 0) return give_up();
    } else {
        if (s->provisional) return give_up(); // the first line's index is not known yet
        ++s->anchor_index; // every line moves down one
    }
    ++s->lines;
    s->structural = true;
    widen(*s, at, at + 1);
}

void note_unlinking(Buffer* b, Line* first, Line* last) {
    RecoverySpan* s = followed(b);
    if (!s) return;
    const long at = recovery_index_of(*s, first);
    if (at < 0) return give_up();
    long n = 1;
    for (const Line* l = first; l != last && l; l = line_next(l)) ++n;
    // The anchor moves off the lines going: to the line before them, or to the one after.
    if (line_prev(first)) {
        s->anchor = line_prev(first);
        s->anchor_index = at - 1;
    } else {
        s->anchor = line_next(last);
        s->anchor_index = at;
    }
    s->lines -= n;
    s->structural = true;
    widen(*s, at, at);
}

void note_text(Buffer* b, Line* line) {
    RecoverySpan* s = followed(b);
    if (!s) return;
    const long at = recovery_index_of(*s, line);
    if (at < 0) return give_up();
    widen(*s, at, at + 1);
}

} // namespace

void note_recovery_change(LineChange kind, Buffer* b, Line* first, Line* last) {
    switch (kind) {
    case LineChange::linking: return note_linking(b, first);
    case LineChange::unlinking: return note_unlinking(b, first, last);
    case LineChange::text: return note_text(b, first);
    case LineChange::anything: return give_up();
    }
}
