// Bracket structure: the matcher that finds the partner of a bracket across lines (brackets in
// strings, and in the C mode in character constants and comments, do not count), the moves over
// balanced expressions and lists, C indentation by bracket structure, Lisp indentation, and the
// flash of the matching bracket after a closing one is typed. None of these changes point except
// where a command says so: the matcher always puts point back.
#pragma once

#include "base/types.h"

// The outcome of the last match_paren, kept until the next one.
enum MatchState { MATCH_OK = 0, MATCH_MISMATCHED = 1, MATCH_UNBALANCED = 2 };
extern int paren_match_state;
extern Position paren_match_position;

// Finds the partner of bracket searching from point in direction (1 forward, -1 backward).
// Gives the position after the partner forward, of the partner backward; a position without a
// line for none (also for a mismatch unless mismatch_allowed). With stop_at_column_0, an opening
// bracket at column 0 ends the search. A character that is not a bracket aborts.
Position match_paren(int bracket, int direction, bool mismatch_allowed, bool stop_at_column_0);
// Shows the message of the last match's state with the bell; nothing for a match.
void report_paren_state();

// One move over an expression in direction; words set moves over a word as well as a list.
void expression_step(int direction, bool words);
// count steps of forward-s-expression (backward for a negative count).
void forward_s_expressions(int count);

// Re-indents the point line as C source (closing_brace: a "}" is about to be typed on it) and
// gives the position of the enclosing opening bracket, or none.
Position c_indent(bool closing_brace);
// The C-mode Tab: re-indents the line within its indentation, else indents the text after
// point to the next multiple of c-indentation-increment.
void c_mode_tab();

// Re-indents the point line as Lisp and gives the position of the "(" that encloses point,
// or none (then nothing changes).
Position lisp_indent();
// The Lisp-mode Tab: re-indents the line and gives true, or gives false when point is at the end
// of a non-empty line and the caller should type a tab instead.
bool lisp_mode_tab();

// What paren-flash learns before it types the closing bracket: in the C mode a "}" typed within
// the indentation, and in the Lisp mode a ")" typed on a blank line, re-indent the line first,
// which finds the matching bracket on the way.
struct FlashMatch {
    bool remembered;
    Position match;
};
// Re-indents the point line when the key calls for it (last_key, before it is inserted).
FlashMatch paren_flash_reindent();
// With point just after the typed bracket: moves point to the match for paren-flash-delay tenths
// of a second when the match is in the window, else shows the match's line; then reports the
// match state.
void paren_flash_show(FlashMatch flash);
