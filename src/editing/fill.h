// Paragraphs and filling: classifying a line as a paragraph delimiter, a command line or text
// at some indentation, finding the paragraph around point, and the fill procedure that
// rearranges words so that every line ends at or before right-margin. Auto-fill, the
// paragraph commands and comment filling all go through fill_range.
#pragma once

#include "base/types.h"
#include "text/mark.h"

// What the last search for a paragraph found; valid until the next search.
struct Paragraph {
    Line* head;
    Line* tail;
    int first_indent; // the head's indent
    int body_indent;  // the second line's indent (the head's for a one-line paragraph)
};
extern Paragraph paragraph;

// Set by the fill commands when they were given a numeric argument; fill_range consumes it
// on the first line it fills, re-indenting that line relative to the margin.
extern bool fill_argument_flag;

// -2 for no line, -1 for a delimiter, else the display column of the first non-blank
// character. command_line (when given) is set for a line that begins with a backslash and
// that the delimiter pattern matched only over that backslash; such a line gives 0 when text
// follows it (it begins a paragraph) and -1 when another backslash line follows.
int paragraph_indent(Line* line, bool* command_line = nullptr);

// Finds the paragraph around point (direction -1: the one above when point is between
// paragraphs; 1: the one below) into `paragraph`. May move point off delimiter lines; with
// only delimiters in that direction it aborts without a message.
void find_paragraph(int direction);

// Fills the text from start to end (in either order) with margin as the indentation of the
// lines it breaks; auto_fill is the self-insert flavour. Point returns where it was. Gives
// where the end of the filled text ended up.
Position fill_range(Position start, Position end, bool auto_fill, int margin);

// Fills each paragraph between point and the current mark (the body of fill-region without
// its kill-ring copy). Point ends at the same end of the region it started at.
void fill_region_paragraphs(bool with_argument);

// Self-insert's hand-over: fills the point line when Fill mode is on and point has reached
// right-margin, unless c, the character just typed, is a blank or tab at the end of the line.
void auto_fill_after_insert(int c);

