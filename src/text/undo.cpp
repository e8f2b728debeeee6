// Recording undo records. The line primitives call in before each change; the record goes into
// the buffer's open change group, which a new serial (undo_boundary) closes. Opening a group
// forgets what redo could have put back, and drops the oldest groups while the history holds
// more than undo-limit records, so a group larger than the limit lives until the next change.
#include "text/undo.h"

#include <climits>

#include "base/settings.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo_history.h"

UndoApplying undo_applying;

namespace {

std::uint32_t serial_counter = 1;
std::uint32_t current_serial = 1;
std::uint32_t state_counter = NO_STATE;

UndoHistory* history_of(Buffer* b) {
    if (!b->undo) {
        b->undo = new UndoHistory;
        b->undo->base_id = undo_new_state();
        b->undo->saved_id = b->modified ? NO_STATE : b->undo->base_id;
    }
    return b->undo;
}

bool reachable(const UndoSide& side, std::uint32_t id) {
    for (const UndoGroup& g : side.groups)
        if (g.id == id) return true;
    return false;
}

void forget_redo(UndoHistory& h) {
    if (h.undone.groups.empty()) return;
    if (reachable(h.undone, h.saved_id)) h.saved_id = NO_STATE;
    h.undone.clear();
}

// Makes room for the group about to open: with its first record the history holds at most
// undo-limit records, so a limit of N keeps N one-record groups, not N + 1.
void trim_to_limit(UndoHistory& h) {
    const auto limit = static_cast<std::size_t>(undo_limit); // above 0 while recording
    while (!h.done.groups.empty() && h.done.records + h.undone.records >= limit) {
        h.base_id = h.done.groups.front().id;
        h.done.drop_oldest();
    }
}

// The side and group the next record of b goes into; none while b is not recorded.
UndoSide* open_group(Buffer* b, UndoHistory& h) {
    UndoApplying& a = undo_applying;
    if (a.buffer == b) {
        if (!a.opened) a.into->groups.push_back(UndoGroup{a.id, current_serial, 0, 0});
        a.opened = true;
        return a.into;
    }
    UndoSide& done = h.done;
    if (!h.closed && !done.groups.empty() && done.groups.back().serial == current_serial)
        return &done;
    forget_redo(h);
    trim_to_limit(h);
    done.groups.push_back(UndoGroup{undo_new_state(), current_serial, 0, 0});
    h.closed = false;
    return &done;
}

// The history that records b's next change, or none; a suspended one only loses its cache,
// since the change it does not record moves lines under it.
UndoHistory* recording(Buffer* b) {
    if (!b) return nullptr;
    if (!undo_enabled()) {
        // What is not recorded now would make any older record lie about the text.
        if (b->undo && b->undo->suspended == 0) undo_free(b);
        if (b->undo) b->undo->cache_line = nullptr;
        return nullptr;
    }
    UndoHistory* h = history_of(b);
    if (h->suspended > 0) {
        h->cache_line = nullptr;
        return nullptr;
    }
    return h;
}

void push(UndoSide& side, UndoWord word) {
    side.words.push_back(word);
    ++side.groups.back().words;
}

void count_records(UndoSide& side, std::uint32_t n) {
    side.groups.back().records += n;
    side.records += n;
}

// The index of line, or none (after forgetting a history that has lost track of its buffer;
// while undo_groups applies one, it finds that out itself and forgets it then).
bool index_or_forget(Buffer* b, UndoHistory& h, Line* line, std::uint32_t& index) {
    const long i = undo_index_of(b, h, line);
    if (i < 0) {
        if (undo_applying.buffer == b)
            undo_applying.lost = true;
        else
            undo_clear(b, h);
        return false;
    }
    index = static_cast<std::uint32_t>(i);
    return true;
}

} // namespace

void UndoSide::clear() {
    words.clear();
    groups.clear();
    records = 0;
}

void UndoSide::drop_oldest() {
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(groups.front().words));
    records -= groups.front().records;
    groups.pop_front();
}

void UndoSide::drop_newest() {
    words.erase(words.end() - static_cast<std::ptrdiff_t>(groups.back().words), words.end());
    records -= groups.back().records;
    groups.pop_back();
}

std::uint32_t undo_state(const UndoHistory& h) {
    return h.done.groups.empty() ? h.base_id : h.done.groups.back().id;
}

std::uint32_t undo_new_state() {
    return ++state_counter;
}

bool undo_enabled() {
    return undo_limit > 0;
}

void undo_boundary() {
    if (undo_enabled()) linebuf_checkpoint();
    current_serial = ++serial_counter;
}

std::uint32_t undo_serial() {
    return current_serial;
}

void undo_resume_serial(std::uint32_t serial) {
    current_serial = serial;
}

void undo_note_text(Buffer* b, Line* line) {
    UndoHistory* h = recording(b);
    std::uint32_t index;
    if (!h || !index_or_forget(b, *h, line, index)) return;
    UndoSide& side = *open_group(b, *h);
    const std::size_t n = side.groups.back().words;
    const std::size_t end = side.words.size();
    // A line changed twice in a row keeps its first address: the one the group began with.
    if (n >= 2 && side.words[end - 1] < UNDO_TAG && side.words[end - 2] == index) return;
    push(side, index);
    push(side, line->addr & ADDR_MASK);
    count_records(side, 1);
}

void undo_note_span(Buffer* b, Line* line, int at, int length, DiskAddress old) {
    UndoHistory* h = recording(b);
    std::uint32_t index;
    if (!h || !index_or_forget(b, *h, line, index)) return;
    UndoSide& side = *open_group(b, *h);
    push(side, old & ADDR_MASK);
    push(side, static_cast<UndoWord>(at));
    push(side, static_cast<UndoWord>(length));
    push(side, index);
    push(side, UNDO_TAG | UNDO_SPAN);
    count_records(side, 1);
}

void undo_note_linking(Buffer* b, Line* after) {
    UndoHistory* h = recording(b);
    std::uint32_t index = 0;
    if (!h || (after && !index_or_forget(b, *h, after, index))) return;
    if (after)
        ++index;
    else
        h->cache_line = nullptr; // every index moves up by one
    UndoSide& side = *open_group(b, *h);
    const std::size_t n = side.groups.back().words;
    const std::size_t end = side.words.size();
    if (n >= 2 && (side.words[end - 1] & (UNDO_TAG | UNDO_REMOVED)) == UNDO_TAG) {
        UndoWord& last = side.words[end - 1];
        if (side.words[end - 2] + (last & UNDO_COUNT_MASK) == index &&
            (last & UNDO_COUNT_MASK) < UNDO_COUNT_MASK) {
            ++last; // the run of lines coming in grows by one
            return;
        }
    }
    push(side, index);
    push(side, UNDO_TAG | 1);
    count_records(side, 1);
}

void undo_note_unlinking(Buffer* b, Line* first, Line* last) {
    UndoHistory* h = recording(b);
    std::uint32_t index;
    if (!h || !index_or_forget(b, *h, first, index)) return;
    UndoSide& side = *open_group(b, *h);
    std::uint32_t n = 0;
    for (Line* l = first;; l = line_next(l)) {
        push(side, l->addr & ADDR_MASK);
        ++n;
        if (l == last) break;
    }
    push(side, index);
    push(side, UNDO_TAG | UNDO_REMOVED | n);
    count_records(side, n);
    h->cache_line = line_prev(first);
    h->cache_index = index - 1;
}

void undo_clear(Buffer* b, UndoHistory& h) {
    h.done.clear();
    h.undone.clear();
    h.base_id = undo_new_state();
    h.saved_id = b->modified ? NO_STATE : h.base_id;
    h.closed = false;
    h.cache_line = nullptr;
}

void undo_forget(Buffer* b) {
    if (!b->undo) return;
    if (b == current_buffer && undo_enabled()) linebuf_flush();
    undo_clear(b, *b->undo);
}

void undo_free(Buffer* b) {
    delete b->undo;
    b->undo = nullptr;
}

void undo_note_unmodified(Buffer* b) {
    if (!b->undo) return;
    if (b == current_buffer && undo_enabled()) linebuf_flush();
    b->undo->saved_id = undo_state(*b->undo);
    b->undo->closed = true;
}

UndoSuspended::UndoSuspended(Buffer* b) : buffer(b) {
    undo_forget(b);
    ++history_of(b)->suspended;
}

UndoSuspended::~UndoSuspended() {
    try {
        if (buffer == current_buffer && undo_enabled()) linebuf_flush();
    } catch (...) {
        // Unwinding already: the command loop puts linebuf right.
    }
    --buffer->undo->suspended;
    undo_clear(buffer, *buffer->undo);
}

std::size_t undo_records(const Buffer* b) {
    return b->undo ? b->undo->done.records + b->undo->undone.records : 0;
}

std::size_t undo_words(const Buffer* b) {
    return b->undo ? b->undo->done.words.size() + b->undo->undone.words.size() : 0;
}

// A cached line that has been released (its address is 0) says nothing about the buffer.
static void check_cache(UndoHistory& h) {
    if (h.cache_line && (h.cache_line->addr & ADDR_MASK) == 0) h.cache_line = nullptr;
}

// Outward from the cached line (walk_outward). A walk that go_on stops gives -2 and leaves the
// cache as it was.
static long walk_to(Buffer* b, UndoHistory& h, Line* line, bool (*go_on)()) {
    check_cache(h);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!h.cache_line) {
            h.cache_line = b->first;
            h.cache_index = 0;
        }
        long distance = 0;
        const LineWalk walk = walk_outward(h.cache_line, line, LONG_MAX, distance, go_on);
        if (walk == LineWalk::stopped) return -2;
        if (walk == LineWalk::found) {
            h.cache_index += distance;
            h.cache_line = line;
            return h.cache_index;
        }
        h.cache_line = nullptr; // lost: search once more from the first line
    }
    return -1;
}

long undo_index_of(Buffer* b, UndoHistory& h, Line* line) {
    return walk_to(b, h, line, nullptr);
}

void undo_index_point(Buffer* b, bool (*go_on)()) {
    if (!b || !b->point_line || !undo_enabled()) return;
    UndoHistory* h = history_of(b);
    if (h->suspended == 0) walk_to(b, *h, b->point_line, go_on);
}

Line* undo_line_at(Buffer* b, UndoHistory& h, std::uint32_t index) {
    check_cache(h);
    if (!h.cache_line || (h.cache_index > index && h.cache_index - index > index)) {
        h.cache_line = b->first;
        h.cache_index = 0;
    }
    Line* l = h.cache_line;
    std::uint32_t i = h.cache_index;
    for (; l && i < index; ++i)
        l = line_next(l);
    for (; l && i > index; --i)
        l = line_prev(l);
    if (!l) {
        h.cache_line = nullptr;
        return nullptr;
    }
    h.cache_line = l;
    h.cache_index = i;
    return l;
}
