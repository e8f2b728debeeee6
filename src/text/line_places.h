// The places of characters in long lines: the column and, in rows of some width, the row at
// which a byte of a line is shown, found from the places noted on earlier walks instead of by
// a walk from the line's start, so that a key typed or a motion made in a long line costs the
// same as in a short one. Invariant: every noted place is exactly what a walk from the line's
// start would give; a stored text never changes, and every edit of linebuf drops the places
// that it may have moved.
#pragma once

#include "base/cells.h"
#include "base/types.h"

// The place of the character that begins at the first boundary at or after byte (the line's
// end when none), in rows of width columns (0: one row).
TextPlace place_of_byte(Line* line, int width, int byte);
// How many rows the line takes, and whether it reaches row `row` (which only walks that far).
int line_rows(Line* line, int width);
bool line_has_row(Line* line, int width, int row);
// The first character that begins on row `row` or after (the line's end when none), with its
// length in bytes in *length.
TextPlace first_on_row(Line* line, int width, int row, int* length);
// Where row `row` is drawn from: the character whose cells begin it (it may have begun on the
// row before, a tab or a form cut by the row's end) and how many of its columns lie before.
struct RowStart {
    TextPlace place;
    int skip;
};
RowStart row_start(Line* line, int width, int row);
// The character under column `column` of row `row` of the line (counted from the row's start):
// past the row's last character its last one, or the line's end on the line's last row.
TextPlace place_at_row_column(Line* line, int width, int row, int column);

// The first byte of linebuf changed since linebuf_changes_seen (INT_MAX: none), so that rows
// of a wrapped point line that end before it need not be drawn again.
int linebuf_changes_from();
void linebuf_changes_seen();

// A description of the first place noted in linebuf that differs from a fresh walk, or none.
const char* check_line_places();
