// Line records come from groups of 300 so that reading a big file does not allocate per line.
// A released record goes on the pending list first (its addr is 0) and reaches the free list
// only after the compile-error list has dropped every entry that points at it; groups whose
// records are all free are given back only when an allocation has failed (those carved from a
// slab stay, their records free for reuse).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/settings.h"
#include "base/unwind.h"
#include "system/memory.h"
#include "text/line.h"

namespace {

struct LineGroup {
    LineGroup* next;
    int count;
    bool in_slab; // carved from a slab: never given back on its own
    // count Line records follow the header
    Line* lines() { return reinterpret_cast<Line*>(this + 1); }
};
static_assert(sizeof(LineGroup) % alignof(Line) == 0);

Line* free_lines = nullptr;    // linked both ways
Line* pending_lines = nullptr; // linked through next
LineGroup* groups = nullptr;   // newest first
long lines_in_use = 0;         // records neither free nor released

void free_push(Line* l) {
    l->prev = nullptr;
    l->next = free_lines;
    if (free_lines) free_lines->prev = l;
    free_lines = l;
}

void free_unlink(Line* l) {
    if (l->prev)
        l->prev->next = l->next;
    else
        free_lines = l->next;
    if (l->next) l->next->prev = l->prev;
}

// Past this many groups the buffers are big: further groups are carved from slabs of 2 MiB.
// Only the slabs of a huge store (HUGE_STORE_RECORDS) are advised to huge pages, which makes
// the fork of its background recovery rewrite copy far fewer page-table entries. Smaller stores
// stay in small pages: where the system hands free huge pages back to a virtual machine's host,
// the first touch of each new huge page costs milliseconds, which made reading a million lines
// several times slower whenever memory had lain free for a while.
constexpr int GROUPS_BEFORE_SLABS = 256;
constexpr std::size_t SLAB_BYTES = std::size_t{2} << 20;
int groups_made = 0;
long records_made = 0;
char* slab_next = nullptr;
std::size_t slab_left = 0;

void* slab_take(std::size_t bytes) {
    if (slab_left < bytes) {
        void* slab = allocate_aligned(SLAB_BYTES, SLAB_BYTES);
        if (!slab) return nullptr;
        if (records_made >= HUGE_STORE_RECORDS) advise_huge_pages(slab, SLAB_BYTES);
        populate_memory(slab, SLAB_BYTES); // a slab is filled record by record: fault it in at once
        slab_next = static_cast<char*>(slab);
        slab_left = SLAB_BYTES;
    }
    void* p = slab_next;
    slab_next += bytes;
    slab_left -= bytes;
    return p;
}

LineGroup* group_alloc() {
    int count = LINES_PER_GROUP;
    bool collected = false;
    for (;;) {
        const std::size_t bytes = sizeof(LineGroup) + sizeof(Line) * count;
        const bool from_slab = count == LINES_PER_GROUP && groups_made >= GROUPS_BEFORE_SLABS;
        void* p = from_slab ? slab_take(bytes) : std::malloc(bytes);
        if (p) {
            auto* g = static_cast<LineGroup*>(p);
            g->count = count;
            g->in_slab = from_slab;
            ++groups_made;
            records_made += count;
            return g;
        }
        if (!collected) {
            collected = true;
            line_groups_collect();
            continue;
        }
        if (count <= 1) abort_command("[Out of lines] ");
        count /= 2;
    }
}

} // namespace

void (*purge_error_list_hook)() = nullptr;

long line_records_in_use() {
    return lines_in_use;
}

std::int32_t max_lines_for_memory(std::uint64_t bytes) {
    const std::uint64_t lines = bytes / 8 / sizeof(Line);
    return static_cast<std::int32_t>(std::clamp<std::uint64_t>(lines, 1000, INT32_MAX));
}

void reserve_lines(long n) {
    if (max_lines > 0 && n > max_lines - lines_in_use) abort_command("[Out of lines] ");
}

long line_records_made() { return records_made; }

Line* line_alloc() {
    reserve_lines(1);
    if (!free_lines && pending_lines) release_pending_lines();
    if (!free_lines) {
        LineGroup* g = group_alloc();
        Line* lines = g->lines();
        for (int i = g->count - 1; i >= 0; --i) {
            lines[i].addr = 0;
            free_push(&lines[i]);
        }
        g->next = groups;
        groups = g;
    }
    Line* l = free_lines;
    free_unlink(l);
    l->prev = l->next = nullptr;
    ++lines_in_use;
    // Not 0, so a collection before the caller stores a text cannot take the record; masked,
    // it is the address of the empty text at byte 0 of block 0.
    l->addr = ADDR_CHANGED;
    if (change_note_hook) change_note_hook(nullptr, nullptr); // states kept of the lines go
    return l;
}

void lines_release(Line* first, Line* last) {
    if (change_note_hook) change_note_hook(nullptr, nullptr);
    for (Line* l = first; l;) {
        Line* next = l == last ? nullptr : l->next;
        l->addr = 0;
        l->prev = nullptr;
        l->next = pending_lines;
        --lines_in_use;
        pending_lines = l;
        l = next;
    }
}

void lines_release(Line* first) {
    lines_release(first, nullptr);
}

void release_pending_lines() {
    if (purge_error_list_hook) purge_error_list_hook();
    while (Line* l = pending_lines) {
        pending_lines = l->next;
        free_push(l);
    }
}

void line_groups_collect() {
    release_pending_lines();
    for (LineGroup** link = &groups; *link;) {
        LineGroup* g = *link;
        Line* lines = g->lines();
        bool empty = true;
        for (int i = 0; i < g->count && empty; ++i)
            empty = lines[i].addr == 0;
        if (!empty || g->in_slab) {
            link = &g->next;
            continue;
        }
        for (int i = 0; i < g->count; ++i)
            free_unlink(&lines[i]);
        *link = g->next;
        std::free(g);
    }
}

const char* check_free_lines() {
    long records = 0;
    for (const LineGroup* g = groups; g; g = g->next)
        records += g->count;
    long seen = 0;
    for (const Line* l = free_lines; l; l = l->next) {
        if (++seen > records) return "the free lines form a loop";
        if (l->addr != 0) return "a free line has a text";
        if (l->next && l->next->prev != l) return "a free line's next does not lead back to it";
    }
    for (const Line* l = pending_lines; l; l = l->next)
        if (++seen > records) return "the released lines form a loop";
    return nullptr;
}
