// Removing text from the current buffer. Text spanning lines is joined into the first line in
// linebuf; the lines in between are unlinked and either released or handed over, unchanged,
// as a chain of Line records outside every buffer (a kill-ring entry shares their stored text).
#pragma once

#include "base/types.h"

// Removes the text from p1 to p2 (p1 first) by joining p2's rest into p1's line. The lines
// after p1's line through p2's line stay linked: unlinking them is the caller's.
void delete_text(Position p1, Position p2);
// Removes the text between p1 and p2 in either order and gives it as a new chain linked
// through next. Equal positions or a p2 without a line unwind with the bell only.
Line* delete_region(Position p1, Position p2);
// Moves point count characters forward (direction 1) or backward and deletes what it moved
// over; with kill set and |count| above 1 the text goes to the kill ring instead. Point ends
// at the earlier position; not moving at all unwinds with the bell.
void delete_chars(int direction, int count, bool kill);
// Removes the spaces and tabs on both sides of point.
// The run of spaces and tabs around point in linebuf: from its first character to just after it.
void white_space_around_point(int& from, int& to);
void delete_white_space();
