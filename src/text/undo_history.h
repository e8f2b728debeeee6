// The inside of a buffer's undo history, shared by the recording (undo.cpp) and the applying
// (undo_apply.cpp) of records. Records name lines by their index from the first line, which
// stays right however the Line records come and go: undoing in reverse order meets every
// record in exactly the text it was made in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "base/types.h"

// Records are words read from their last word backwards:
//   text:    index, address               the line's address before the change (below TAG)
//   linked:  index, TAG | n                lines index .. index + n - 1 came in
//   removed: address * n, index, TAG | REMOVED | n   n lines with these addresses went out
//   span:    address, at, length, index, TAG | SPAN  the length bytes from at were the text at
//                                                   address (a long line's edit, kept small)
// Words are as wide as an address, whose top bit is never set.
using UndoWord = std::uint64_t;
constexpr UndoWord UNDO_TAG = UndoWord{1} << 63;
constexpr UndoWord UNDO_REMOVED = UndoWord{1} << 62;
constexpr UndoWord UNDO_SPAN = UndoWord{1} << 61;
constexpr UndoWord UNDO_COUNT_MASK = 0x3FFFFFFFu; // n is a count of lines, below 2^30
constexpr std::uint32_t NO_STATE = 0;

struct UndoGroup {
    std::uint32_t id;     // the state the text is in once the group is applied
    std::uint32_t serial; // the change-group serial it was opened under
    std::size_t words;
    std::uint32_t records;
};

// One direction: groups oldest first, their words back to back in the same order.
struct UndoSide {
    std::deque<UndoWord> words;
    std::deque<UndoGroup> groups;
    std::size_t records = 0;

    void clear();
    void drop_oldest();
    void drop_newest();
};

struct UndoHistory {
    UndoSide done;         // applied groups: undo takes the last one back
    UndoSide undone;       // taken back: redo puts the last one back; any new change drops them
    std::uint32_t base_id; // the state before the oldest group of done
    std::uint32_t saved_id = NO_STATE; // the state last saved or read, if still reachable
    bool closed = false;               // the next change opens a new group
    int suspended = 0;
    // A line of the buffer and its index, where searches for indexes start; none: the first.
    Line* cache_line = nullptr;
    std::uint32_t cache_index = 0;
};

// The state the text of a buffer with history h is in.
std::uint32_t undo_state(const UndoHistory& h);
// A state number never used before.
std::uint32_t undo_new_state();
// The index of line in b (kept in h's cache), or -1 when line is not in b.
long undo_index_of(Buffer* b, UndoHistory& h, Line* line);
// The line at index in b, or none when b has fewer lines.
Line* undo_line_at(Buffer* b, UndoHistory& h, std::uint32_t index);
// Forgets every group and makes the text as it is the base state.
void undo_clear(Buffer* b, UndoHistory& h);

// Set while undo_groups applies a group: what the primitives note goes into a group of `into`
// with the id of the group being applied, not into b's ordinary recording.
struct UndoApplying {
    Buffer* buffer = nullptr;
    UndoSide* into = nullptr;
    std::uint32_t id = NO_STATE;
    bool opened = false;
    bool lost = false; // a primitive could not find its line: the history no longer fits
};
extern UndoApplying undo_applying;
