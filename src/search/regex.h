// The editor's pattern language: a compiler into a small byte program and a backtracking
// matcher that runs it over one line of text at a time. A match never spans a line end. The
// match registers are global and every match overwrites them; callers read them at once.
#pragma once

#include <array>
#include <cstdint>

#include "base/types.h"
#include "base/utf8.h"
#include "text/line.h"

// Opcodes of the byte program. The low bit is the STAR flag; only ANY, EXACT, FOLDED, SET,
// NOTSET, BACKREF and the UTF-8 elements ever carry it. The UTF-8 elements are compiled only
// with the utf-8 mode on: CHAR and FOLDED_CHAR hold one character of several bytes (its bytes,
// NUL-padded to UTF8_MAX) that a star repeats whole, and FOLDED_CHAR matches either case;
// CHAR_SET and NOT_CHAR_SET hold SET's bitmap for ASCII and bytes that begin no character, then
// a count and that many ranges of code points (3 bytes each end, high byte first).
enum Opcode : std::uint8_t {
    OP_BOL = 2,
    OP_EOL = 4,
    OP_BOW = 6,
    OP_EOW = 8,
    OP_OPEN = 10,
    OP_CLOSE = 12,
    OP_ALTS = 14,
    OP_ANY = 16,
    OP_EXACT = 18,
    OP_FOLDED = 20,
    OP_SET = 22,
    OP_NOTSET = 24,
    OP_BACKREF = 26,
    OP_DONE = 28,
    OP_CHAR = 30,
    OP_FOLDED_CHAR = 32,
    OP_CHAR_SET = 34,
    OP_NOT_CHAR_SET = 36,
};
constexpr std::uint8_t STAR = 1;

constexpr int PATTERN_CODE_SIZE = 512;
constexpr int PATTERN_CODE_LIMIT = 506; // more in use than this before a character: too complex
constexpr int MAX_ALTERNATIVES = 16;
constexpr int MAX_GROUPS = 10; // group 0, the whole match, and nine others
constexpr int MAX_RUN = 127;   // a run's count byte is read as a signed value
constexpr int SET_BYTES = 32;
constexpr int RANGE_BYTES = 6;

enum PatternMode { MODE_LITERAL = 0, MODE_REGEX = 1 };

// One compiled pattern, owned by the caller for one search (or one replace command). The
// alternatives point into this record's own code, so the record is never copied.
struct CompiledPattern {
    std::array<std::uint8_t, PATTERN_CODE_SIZE> code;
    std::array<const std::uint8_t*, MAX_ALTERNATIVES + 1> alternatives; // ended by null
    LineRoom line_copy; // private copy of the searched line (replace)
    int group_count; // groups of each alternative, group 0 included
    int first_char;  // -1, or the upper_case_map image every match begins with
    int anchored;    // 1 when a match can only begin at the line start

    CompiledPattern() = default;
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;
};

// Match registers. A null group_start means the group is not set.
extern std::array<const char*, MAX_GROUPS> group_start;
extern std::array<const char*, MAX_GROUPS> group_end;
extern const char* match_start;
extern int match_start_column;
extern const char* match_end;
extern int match_end_column;

// Compiles text in the given mode (MODE_LITERAL or MODE_REGEX); errors abort the command.
// Reads case-ignore-search now.
void compile_pattern(const char* text, int mode, CompiledPattern& pattern);

// Runs one alternative at pos of a line that begins at line_start (NUL-terminated); barrier is
// a position BOL, BOW and EOW refuse, or null. Gives true at the alternative's DONE.
bool match_alternative(const std::uint8_t* code, const char* line_start, const char* pos,
                       const char* barrier);

// Clears group_start and group_end.
void clear_group_registers();

// The length of group n's text of the last match; 0 when its end was never recorded.
int group_length(int n);

// Every so many steps of matching, a long search asks this function whether the user typed
// the abort-char; a true answer aborts the search with "[Aborted]". None: never asked.
extern bool (*match_abort_poll)();
constexpr unsigned MATCH_POLL_STEPS = 1u << 16;
