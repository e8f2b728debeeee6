// Searching lines and buffers with compiled patterns, and the texts the search and replace
// commands share. Every textual search of the editor comes through here. The result Position
// and the match registers are overwritten by every search: callers copy what they need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/scope.h"
#include "base/types.h"
#include "search/regex.h"

constexpr int SEARCH_STRING_SIZE = 128;

extern int replacement_delta;                          // growth of the line by substitute_match
extern char replacement_string[SEARCH_STRING_SIZE];    // the last replacement text
extern bool wrap_allowed;                              // set around a search_buffer that may wrap
extern char default_search_string[SEARCH_STRING_SIZE]; // shared with incremental search

// Tries to find a match in one line from column (-1: the end of the line). A nonzero
// text_source takes the line's stored text; zero copies it into the record's line copy.
// barrier is a column or -1. Gives 1 with match start and end set, else 0.
int search_line(Line* line, int column, int direction, CompiledPattern& pattern, int text_source,
                int barrier);

// A run of characters that every match of a pattern contains, looked for over stored text
// before the matcher runs. A folded run is found through its character with the fewest case
// forms (key, at key_at in the run; key_other its other form or -1).
struct LiteralScan {
    const std::uint8_t* chars; // inside the pattern's code
    int length;
    bool folded;
    int key_at;
    unsigned char key;
    int key_other;
    long scanned; // bytes since the abort-char was last looked for
};

// Gives true with scan set when the pattern, of one alternative, holds such a run.
bool literal_scan_prepare(const CompiledPattern& pattern, LiteralScan& scan);

// The first line from line on, short of stop, whose text holds the run (the point line is
// always offered); stop, or none at the end, when no line does.
Line* literal_scan_next(LiteralScan& scan, Line* line, const Line* stop);

// Writes linebuf back and searches the current buffer from point. Gives the shared Position
// (the column after the match forward, the match start backward) or none.
Position* search_buffer(int direction, CompiledPattern& pattern);

// Compiles text in the mode and searches from point; none at once for a buffer of one empty line.
Position* search_pattern(const char* text, int direction, int mode);

// The first match in text at or after byte from: its bytes in start and end.
bool match_in_text(CompiledPattern& pattern, const char* text, ByteCount from, ByteCount* start, ByteCount* end);

// Shows the last match (in line, its columns in the match registers) until the next key; with
// a pattern text, the other matches of that pattern in the window too (shown_matches.cpp).
void show_found_match(Line* line, const char* others = nullptr, int mode = 0);
// Shows bytes start to end of line as the match landed on.
void show_found_text(Line* line, ByteCount start, ByteCount end, const char* others = nullptr, int mode = 0);

// Compiles the pattern as a regular expression and tries every alternative at offset of text.
int string_matches(const char* pattern, const char* text, int offset);

// Compiles the pattern literally and tries its first alternative at point in linebuf.
int looking_at_literal(const char* pattern);

// Copies group n's text of the last match into buf (capacity size, NUL included).
void group_text(int n, char* buf, std::size_t size);

// Builds the new text of the line the pattern last matched (searched with text source zero)
// into linebuf: the replacement_string expanded in place of the match, or nothing when
// delete_only.
void substitute_match(CompiledPattern& pattern, bool delete_only);
// The pieces of many substitutions in one line, built into linebuf from at on out of the copy
// search_line made (text source zero): the copy's text from copied up to the last match and the
// replacement; then the copy's rest from copied to its end (of length characters).
void append_substitution(const CompiledPattern& pattern, int& at, int copied);
void append_rest(const CompiledPattern& pattern, int& at, int copied, int length);
// Searches forward again in that copy, of length characters, from column, as search_line with
// that column and barrier would in the same text.
int search_copy_again(CompiledPattern& pattern, int length, int column, int barrier);

// While one lives, the abort-char typed by the user stops the matching with "[Aborted]"
// (unless a poll is already installed, as the fuzz and unit tests do).
struct MatchPollGuard {
    MatchPollGuard();
    ~MatchPollGuard();
    MatchPollGuard(const MatchPollGuard&) = delete;
    MatchPollGuard& operator=(const MatchPollGuard&) = delete;
    bool (*saved)();
};

// wrap_allowed holds for the one search a guard lives around, also when the search aborts.
struct WrapAllowed : Restore<bool> {
    WrapAllowed() : Restore<bool>(wrap_allowed, true) {}
};

// Replaces every match of the compiled pattern from point to the end of the buffer by
// replacement_string, without asking and without a report; gives the count. It is the body
// of replace-string once its prompts are answered.
int replace_to_end(CompiledPattern& pattern);
