// The kill ring: 16 slots, each a chain of Line records outside every buffer, or none.
// Consecutive kill commands build one entry: forward kills append, backward kills prepend.
// An entry's lines and stored texts are exactly those that were killed: nothing is copied.
#pragma once

#include <array>

#include "base/types.h"

constexpr int KILL_RING_SIZE = 16;
extern std::array<Line*, KILL_RING_SIZE> kill_ring;
extern int kill_index; // slot of the current entry

// Makes chain the current entry; a 17th entry displaces (and releases) the oldest.
void kill_ring_add(Line* chain);
// Kills the text between point and p. point_moved says that point, not p, is where the
// command found point when it began.
void kill_to(Position p, bool point_moved);
// A new empty one-line entry, made current; gives its line.
Line* new_kill_entry();
// Inserts a copy of the current entry at point; gives the position after it.
Position yank_current_entry();
