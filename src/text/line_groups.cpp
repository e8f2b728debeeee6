// The table of line records. It is reserved whole at the first allocation, as address space
// only, and made usable 2 MiB at a time, so a record never moves and a link is where it lies
// (16 bytes a line). Records are handed out from the free list, else from the untouched part
// of what is usable. A released record goes on the pending list first (its addr is 0) and
// reaches the free list only after the compile-error list has dropped every entry that points
// at it: that happens when the usable part is used up, so a change that releases and makes
// many lines does not purge that list at every line. Records are never given back.
#include <algorithm>
#include <cstdint>

#include "base/settings.h"
#include "base/unwind.h"
#include "system/memory.h"
#include "text/line.h"

Line* line_table = nullptr;

namespace {

// As far as a link reaches, which is as many records as max-lines can ask for and the first.
// Where the address space is limited, the table takes at most a quarter of what is left of it,
// so that the rest of the editor's memory still finds room; where the system gives less, as
// much as it can.
constexpr std::uint64_t MOST_RECORDS = (std::uint64_t{1} << 32) * LINK_UNIT / sizeof(Line);
// Aligned to its size, so that a step of a huge store can be backed by one huge page.
constexpr std::size_t STEP_BYTES = std::size_t{2} << 20;
constexpr std::size_t STEP_RECORDS = STEP_BYTES / sizeof(Line);

Line* table_end = nullptr;  // the end of the reservation
Line* usable_end = nullptr; // records below this one are usable
Line* made_end = nullptr;   // records below this one have been handed out at least once
LineLink free_lines = 0;    // linked through next_link
LineLink pending_lines = 0; // linked through next_link
long lines_in_use = 0;      // records neither free nor released

bool reserve_table() {
    const std::uint64_t share = address_space_left() / 4 / sizeof(Line);
    for (std::uint64_t records = MOST_RECORDS; records >= STEP_RECORDS; records /= 2) {
        if (records > share && records > STEP_RECORDS) continue;
        if (void* p = reserve_address_space(records * sizeof(Line), STEP_BYTES)) {
            line_table = static_cast<Line*>(p);
            table_end = line_table + records;
            usable_end = line_table;
            made_end = line_table + 1; // the first record stands for none
            return true;
        }
    }
    return false;
}

// The first step fills page by page as a session needs it. Later ones are a big file being
// read, and are faulted in at once; only those of a huge store (HUGE_STORE_RECORDS) are
// advised to huge pages, which makes the fork of its background recovery rewrite copy far
// fewer page-table entries. Smaller stores stay in small pages: where the system hands free
// huge pages back to a virtual machine's host, the first touch of each new huge page costs
// milliseconds, which made reading a million lines several times slower whenever memory had
// lain free for a while.
bool grow_table() {
    if (!line_table && !reserve_table()) return false;
    if (table_end - usable_end < static_cast<std::ptrdiff_t>(STEP_RECORDS)) return false;
    if (!commit_memory(usable_end, STEP_BYTES)) return false;
    if (usable_end != line_table) {
        if (line_records_made() >= HUGE_STORE_RECORDS) advise_huge_pages(usable_end, STEP_BYTES);
        populate_memory(usable_end, STEP_BYTES);
    }
    usable_end += STEP_RECORDS;
    return true;
}

Line* take_record() {
    if (!free_lines && made_end >= usable_end) {
        release_pending_lines();
        if (!free_lines && !grow_table()) abort_command("[Out of lines] ");
    }
    if (!free_lines) return made_end++;
    Line* l = line_at(free_lines);
    free_lines = l->next_link;
    return l;
}

// Whether link leads to a record that has been handed out.
bool link_made(LineLink link) {
    return link % RECORD_LINKS == 0 && line_at(link) < made_end;
}

// A description of what is wrong with the list from first, or none; seen counts its records.
const char* check_list(LineLink first, long& seen, const char* loop) {
    for (LineLink link = first; link; link = line_at(link)->next_link) {
        if (!link_made(link)) return "a free line's link leads outside the records";
        if (++seen > line_records_made()) return loop;
        if (line_at(link)->addr != 0) return "a free line has a text";
    }
    return nullptr;
}

} // namespace

void (*purge_error_list_hook)() = nullptr;

long line_records_in_use() {
    return lines_in_use;
}

std::int32_t max_lines_for_memory(std::uint64_t bytes) {
    const std::uint64_t lines = bytes / 16 / sizeof(Line);
    return static_cast<std::int32_t>(std::clamp<std::uint64_t>(lines, 1000, INT32_MAX));
}

void reserve_lines(long n) {
    if (max_lines > 0 && n > max_lines - lines_in_use) abort_command("[Out of lines] ");
}

long line_records_made() {
    return line_table ? made_end - line_table - 1 : 0;
}

Line* line_alloc() {
    reserve_lines(1);
    Line* l = take_record();
    l->prev_link = l->next_link = 0;
    ++lines_in_use;
    // Not 0, so that it is not taken for a free record before the caller stores a text;
    // masked, it is the address of the empty text at byte 0 of block 0.
    l->addr = ADDR_CHANGED;
    if (change_note_hook) change_note_hook(nullptr, nullptr, 0); // states kept of the lines go
    return l;
}

void lines_release(Line* first, Line* last) {
    if (change_note_hook) change_note_hook(nullptr, nullptr, 0);
    for (Line* l = first; l;) {
        Line* next = l == last ? nullptr : line_next(l);
        l->addr = 0;
        l->prev_link = 0;
        l->next_link = pending_lines;
        pending_lines = line_link(l);
        --lines_in_use;
        l = next;
    }
}

void lines_release(Line* first) {
    lines_release(first, nullptr);
}

void release_pending_lines() {
    if (!pending_lines) return;
    if (purge_error_list_hook) purge_error_list_hook();
    while (LineLink link = pending_lines) {
        Line* l = line_at(link);
        pending_lines = l->next_link;
        l->next_link = free_lines;
        free_lines = link;
    }
}

const char* check_free_lines() {
    long seen = 0;
    if (const char* problem = check_list(free_lines, seen, "the free lines form a loop"))
        return problem;
    if (const char* problem = check_list(pending_lines, seen, "the released lines form a loop"))
        return problem;
    if (seen + lines_in_use != line_records_made()) return "line records are lost or counted twice";
    return nullptr;
}

bool line_links_valid(const Line* line) {
    return (!line->prev_link || link_made(line->prev_link)) &&
           (!line->next_link || link_made(line->next_link));
}
