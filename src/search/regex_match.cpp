// The backtracking matcher: runs one alternative's byte program from one position of a line.
// Starred elements take their longest stretch and back off one repetition at a time through
// a nested match of the rest, so the depth of nesting grows with the number of starred
// elements and ALTS in the pattern, never with the length of the text. Nothing is allocated.
// With the utf-8 mode on, ".", the sets and the character elements take whole characters, and
// a stretch of them backs off one character at a time.
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "display/message.h"
#include "search/regex.h"
#include "text/line.h"

std::array<const char*, MAX_GROUPS> group_start{};
std::array<const char*, MAX_GROUPS> group_end{};
const char* match_start = nullptr;
int match_start_column = 0;
const char* match_end = nullptr;
int match_end_column = 0;
bool (*match_abort_poll)() = nullptr;

namespace {

// The line being matched: its start and the barrier column (null: none).
struct Subject {
    const char* line_start;
    const char* barrier;
};

unsigned poll_countdown = MATCH_POLL_STEPS;

// Counting steps keeps a pathological pattern under the user's control without asking the
// terminal on every character.
void count_step() {
    if (--poll_countdown != 0) return;
    poll_countdown = MATCH_POLL_STEPS;
    if (match_abort_poll != nullptr && match_abort_poll()) abort_command("[Aborted]");
}

bool is_word(const char* p, const Subject& s) {
    return *p != 0 && is_mode_word_at(s.line_start, static_cast<int>(p - s.line_start));
}

bool set_has(const std::uint8_t* bits, const char* p) {
    unsigned c = static_cast<unsigned char>(*p);
    return (bits[c / 8] >> (c % 8)) & 1;
}

// Whether the character at p is in the character set whose operand is at set; gives its length.
bool char_set_has(const std::uint8_t* set, const char* p, int& length) {
    int code;
    length = utf8_decode(p, &code);
    if (code < 0x80) return set_has(set, p);
    const std::uint8_t* range = set + SET_BYTES + 1;
    for (int i = 0; i < set[SET_BYTES]; ++i, range += RANGE_BYTES) {
        int from = (range[0] << 16) | (range[1] << 8) | range[2];
        int to = (range[3] << 16) | (range[4] << 8) | range[5];
        if (code >= from && code <= to) return true;
    }
    return false;
}

// Whether the character at p is the pattern's character of a CHAR or FOLDED_CHAR element
// (its operand at bytes); gives the length of the character at p.
bool char_matches(const std::uint8_t* bytes, const char* p, bool fold, int& length) {
    int code, wanted;
    length = utf8_decode(p, &code);
    utf8_decode(reinterpret_cast<const char*>(bytes), &wanted);
    return code == wanted || (fold && utf8_same_folded(code, wanted));
}

// One character element (CHAR, FOLDED_CHAR, the character sets) at p; gives the length it
// takes, 0 when it does not match.
int char_element_length(const std::uint8_t* pc, const char* p) {
    if (*p == 0) return 0;
    int length = 0;
    bool matched = false;
    switch (*pc & ~STAR) {
    case OP_CHAR: matched = char_matches(pc + 1, p, false, length); break;
    case OP_FOLDED_CHAR: matched = char_matches(pc + 1, p, true, length); break;
    case OP_CHAR_SET: matched = char_set_has(pc + 1, p, length); break;
    default: matched = !char_set_has(pc + 1, p, length); break;
    }
    return matched ? length : 0;
}

bool is_char_element(std::uint8_t op) { return (op & ~STAR) >= OP_CHAR; }

// A back-reference to a group that was never opened is reported and fails the attempt.
bool group_is_set(int n) {
    if (group_start[n] != nullptr) return true;
    post_message("\\%d was not specified.", n);
    return false;
}

// Stretch of repetitions of a starred element from pos: the end of its longest run.
const char* longest_stretch(const std::uint8_t* pc, const char* pos) {
    const char* p = pos;
    switch (*pc & ~STAR) {
    case OP_ANY: return p + std::strlen(p);
    case OP_EXACT:
        while (*p != 0 && *p == static_cast<char>(pc[1])) ++p;
        return p;
    case OP_FOLDED:
        while (*p != 0 && upper_case_map[static_cast<unsigned char>(*p)] == upper_case_map[pc[1]]) ++p;
        return p;
    case OP_SET:
        while (*p != 0 && set_has(pc + 1, p)) ++p;
        return p;
    case OP_NOTSET:
        while (*p != 0 && !set_has(pc + 1, p)) ++p;
        return p;
    case OP_CHAR:
    case OP_FOLDED_CHAR:
    case OP_CHAR_SET:
    case OP_NOT_CHAR_SET:
        for (int n; (n = char_element_length(pc, p)) > 0;) p += n;
        return p;
    default: { // BACKREF: whole copies of the group's text
        int n = pc[1];
        int len = group_length(n);
        if (len == 0) return p;
        while (std::strncmp(p, group_start[n], len) == 0) p += len;
        return p;
    }
    }
}

int operand_size(const std::uint8_t* pc) {
    switch (*pc & ~STAR) {
    case OP_ANY: return 0;
    case OP_EXACT:
    case OP_FOLDED:
    case OP_BACKREF: return 1;
    case OP_CHAR:
    case OP_FOLDED_CHAR: return UTF8_MAX;
    case OP_CHAR_SET:
    case OP_NOT_CHAR_SET: return SET_BYTES + 1 + RANGE_BYTES * pc[1 + SET_BYTES];
    default: return SET_BYTES;
    }
}

// Where a stretch of one-character elements backs off to from p: a character back, or a byte
// with the mode off.
const char* back_one(const std::uint8_t* pc, const char* p, const Subject& s) {
    if (!text_is_utf8() || !(is_char_element(*pc) || (*pc & ~STAR) == OP_ANY)) return p - 1;
    return s.line_start + previous_code_point(s.line_start, static_cast<int>(p - s.line_start));
}

bool run(const std::uint8_t* pc, const char* pos, const Subject& s);

// Tries the rest of the program after the stretch, shortest-last; then with zero repetitions.
bool starred(const std::uint8_t* pc, const char*& pos, const Subject& s, const std::uint8_t*& rest) {
    if ((*pc & ~STAR) == OP_BACKREF && !group_is_set(pc[1])) return false;
    rest = pc + 1 + operand_size(pc);
    const char* end = longest_stretch(pc, pos);
    const bool backref = (*pc & ~STAR) == OP_BACKREF;
    int step = backref ? group_length(pc[1]) : 1;
    int next_exact = *rest == OP_EXACT ? rest[2] : -1;
    for (const char* p = end; p > pos; p = backref ? p - step : back_one(pc, p, s)) {
        count_step();
        if (next_exact >= 0 && static_cast<unsigned char>(*p) != next_exact) continue;
        if (run(rest, p, s)) return true;
    }
    return false;
}

bool alternatives(const std::uint8_t* pc, const char*& pos, const Subject& s,
                  const std::uint8_t*& rest) {
    int count = pc[1];
    const std::uint8_t* alt = pc + 2;
    const std::uint8_t* chosen = nullptr;
    for (int i = 0; i < count; ++i) {
        if (chosen == nullptr && run(alt + 2, pos, s)) chosen = alt;
        alt += alt[0] | (alt[1] << 8);
    }
    rest = alt;
    if (chosen == nullptr) return false;
    pos = match_end;
    return true;
}

bool run_exact(const std::uint8_t* pc, const char*& pos, bool fold) {
    int n = pc[1];
    for (int i = 0; i < n; ++i) {
        unsigned t = static_cast<unsigned char>(pos[i]);
        if (t == 0) return false;
        if (fold ? upper_case_map[t] != upper_case_map[pc[2 + i]] : t != pc[2 + i]) return false;
    }
    pos += n;
    return true;
}

bool backref(const std::uint8_t* pc, const char*& pos) {
    int n = pc[1];
    if (!group_is_set(n)) return false;
    int len = group_length(n);
    if (std::strncmp(pos, group_start[n], len) != 0) return false;
    pos += len;
    return true;
}

bool word_start(const char* pos, const Subject& s) {
    return pos != s.barrier && is_word(pos, s) && (pos == s.line_start || !is_word(pos - 1, s));
}

bool word_end(const char* pos, const Subject& s) {
    return pos != s.barrier && !is_word(pos, s) && pos != s.line_start && is_word(pos - 1, s);
}

bool run(const std::uint8_t* pc, const char* pos, const Subject& s) {
    for (;;) {
        count_step();
        std::uint8_t op = *pc;
        if ((op & STAR) != 0 && op > OP_ANY && (op <= OP_BACKREF + 1 || is_char_element(op))) {
            const std::uint8_t* rest = nullptr;
            if (starred(pc, pos, s, rest)) return true;
            if (rest == nullptr) return false;
            pc = rest;
            continue;
        }
        switch (op) {
        case OP_BOL:
            if (pos != s.line_start || pos == s.barrier) return false;
            ++pc;
            break;
        case OP_EOL:
            if (*pos != 0) return false;
            ++pc;
            break;
        case OP_BOW:
            if (!word_start(pos, s)) return false;
            ++pc;
            break;
        case OP_EOW:
            if (!word_end(pos, s)) return false;
            ++pc;
            break;
        case OP_OPEN: group_start[pc[1]] = pos; pc += 2; break;
        case OP_CLOSE: group_end[pc[1]] = pos; pc += 2; break;
        case OP_ALTS: {
            const std::uint8_t* rest = nullptr;
            if (!alternatives(pc, pos, s, rest)) return false;
            pc = rest;
            break;
        }
        case OP_ANY:
            if (*pos == 0) return false;
            pos += text_is_utf8() ? code_point_length(pos, 0) : 1;
            ++pc;
            break;
        case OP_CHAR:
        case OP_FOLDED_CHAR:
        case OP_CHAR_SET:
        case OP_NOT_CHAR_SET: {
            int n = char_element_length(pc, pos);
            if (n == 0) return false;
            pos += n;
            pc += 1 + operand_size(pc);
            break;
        }
        case OP_EXACT:
        case OP_FOLDED:
            if (!run_exact(pc, pos, op == OP_FOLDED)) return false;
            pc += 2 + pc[1];
            break;
        case OP_SET:
        case OP_NOTSET:
            if (*pos == 0 || set_has(pc + 1, pos) != (op == OP_SET)) return false;
            ++pos;
            pc += 1 + SET_BYTES;
            break;
        case OP_BACKREF:
            if (!backref(pc, pos)) return false;
            pc += 2;
            break;
        case OP_DONE:
            match_end = pos;
            match_end_column = static_cast<int>(pos - s.line_start);
            return true;
        default: abort_command("RE error match (%d).", static_cast<int>(op));
        }
    }
}

} // namespace

void clear_group_registers() {
    group_start.fill(nullptr);
    group_end.fill(nullptr);
}

// A group's registers are never undone after a failed attempt, so its end may be unset or lie
// before a later start; such a group holds no text rather than a negative length.
int group_length(int n) {
    if (group_start[n] == nullptr || group_end[n] == nullptr || group_end[n] < group_start[n])
        return 0;
    return static_cast<int>(group_end[n] - group_start[n]);
}

bool match_alternative(const std::uint8_t* code, const char* line_start, const char* pos,
                       const char* barrier) {
    return run(code, pos, Subject{line_start, barrier});
}
