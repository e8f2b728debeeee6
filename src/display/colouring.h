// What the redisplay asks of colour: for each window, the lexer state at the start of each of
// its rows (syntax_state.cpp), and for a row being drawn, the attribute of every byte of its
// line: the token colours of the buffer's language, then the matches and the region laid over
// them (colouring.cpp). With `syntax-colouring` off none of this runs and every row is drawn
// in the text attribute alone, as without colour.
#pragma once

#include <cstdint>

#include "base/types.h"

// Works out the start states of w's rows, top first, for the rows laid out now (rows text
// rows from w's top line). Cheap when the window did not move: the states of its rows are
// kept between passes, and a new top line is reached from the rows before, from a checkpoint
// a little way above it, or by synchronising over a bounded stretch above it.
void colour_window(Window* w, int rows);
// What decides row k's colours besides its text: its start state and language, and whether a
// match or the region lies on it. 0 when nothing colours the row, so that without colour the
// row descriptors are the uncoloured ones.
std::uint32_t row_colour(const Window* w, int k, const Line* line);
// The attribute of each of text's n bytes in row k of w (text is the row's line); false when
// the row is plain text.
bool line_attributes(const Window* w, int k, const Line* line, const char* text, int n,
                     std::uint16_t* attributes);

// A change to b's text (change_note_hook, text/line.h): an edit inside line from byte at on,
// or with line none anything (b none: lines of any buffer were released). The states it may
// have made wrong go.
void note_colour_change(const Buffer* b, const Line* line, int at);

// The match that a search landed on (bytes start to end of line), shown in
// `match-attribute` until the next key; while a finder is set, every other match it finds in a
// line drawn is shown in `other-match-attribute`. The finder gives the next match at or after
// byte from of text.
using MatchFinder = bool (*)(const char* text, ByteCount from, ByteCount* start, ByteCount* end);
void show_match(const Buffer* b, const Line* line, ByteCount start, ByteCount end, MatchFinder others = nullptr);
// The region from a (where the drag began: the mark) to b, in either order, shown in the
// highlight layer while the mouse drags it.
void show_region(const Buffer* b, Position a, Position b_end);
// The next key ends every match and region shown.
void clear_shown_matches();
