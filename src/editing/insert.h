// Putting text into the current buffer: characters at point, line breaks, strings, indentation
// and copies of whole line chains. Every primitive edits linebuf (or stores new line texts),
// adjusts the marks and calls mark_modified; a line that would pass line_limit() characters fails
// with "[line too long]" and leaves the line as it was.
#pragma once

#include <climits>

#include "base/types.h"

// n copies of c at point; nothing for n <= 0.
void insert_chars(int c, int n);
// A newline character inserts n line breaks, any other character n copies of it.
// n times: replace the character at point by c (a tab that would still cover more than one
// column after the insertion is kept), or add c at the end of the line.
// Types the character s (its bytes, NUL-ended) n times over what is at point.
void overwrite_chars(const char* s, int n);
// Inserts the character s (its bytes, NUL-ended) n times; a character goes in whole or not at all.
void insert_char_bytes(const char* s, int n);
// n line breaks at point; point ends at the start of the last new line. Nothing for n <= 0.
void split_lines(int n);
// split_lines, and point back where it was.
void open_lines(int n);
// Replaces the blanks around point by tabs and spaces that reach column goal.
void indent_to(int goal);
// The display column of the first character of text that is not a space or tab.
int indentation_column(const char* text);
// A column worked out in a wider type, capped to what an int holds: far past any line's end.
inline int columns_capped(long long column) {
    return column > INT_MAX ? INT_MAX : static_cast<int>(column);
}
void insert_string(const char* s);
// Inserts s at point, a newline in s breaking the line; with wrap set the line is also broken
// when it reaches width characters, or in the utf-8 mode before a character that would take it
// past width columns.
void insert_string_wrapped(const char* s, bool wrap, int width);
// Copies the text from `from` to `to` (from first) into the text at `at`, sharing the stored
// texts of the whole lines in between. buffer owns at's line, or is none for a chain outside
// every buffer (a kill-ring entry). Gives the position after the copy.
Position insert_lines_copy(Position from, Position to, Position at, Buffer* buffer);
// Expands the word before point when abbreviations are on and last_key ends a word.
// Before typed (the character about to be typed, NUL-ended) goes in.
void abbrev_trigger(const char* typed);
// The expansion itself belongs to the abbreviations above (expand_abbrev), set at start-up.
extern void (*expand_abbrev_hook)();
// The line break of newline and newline-and-indent; flag asks for the indentation.
void newline_with_indent(bool flag);
// Whether insert_lines_copy (from, to, at) keeps every line within line_limit() characters.
bool lines_copy_fits(Position from, Position to, Position at);
