// The backtracking matcher: runs one alternative's byte program from one position of a line.
// Starred elements take their longest stretch and back off one repetition at a time through
// a nested match of the rest, so the depth of nesting grows with the number of starred
// elements and ALTS in the pattern, never with the length of the text. Nothing is allocated.
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/unwind.h"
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

bool is_word(const char* p) {
    return *p != 0 && is_mode_word_char(static_cast<unsigned char>(*p));
}

bool set_has(const std::uint8_t* bits, const char* p) {
    unsigned c = static_cast<unsigned char>(*p);
    return (bits[c / 8] >> (c % 8)) & 1;
}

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
    default: { // BACKREF: whole copies of the group's text
        int n = pc[1];
        int len = group_length(n);
        if (len == 0) return p;
        while (std::strncmp(p, group_start[n], len) == 0) p += len;
        return p;
    }
    }
}

int operand_size(std::uint8_t op) {
    switch (op & ~STAR) {
    case OP_ANY: return 0;
    case OP_EXACT:
    case OP_FOLDED:
    case OP_BACKREF: return 1;
    default: return SET_BYTES;
    }
}

bool run(const std::uint8_t* pc, const char* pos, const Subject& s);

// Tries the rest of the program after the stretch, shortest-last; then with zero repetitions.
bool starred(const std::uint8_t* pc, const char*& pos, const Subject& s, const std::uint8_t*& rest) {
    if ((*pc & ~STAR) == OP_BACKREF && !group_is_set(pc[1])) return false;
    rest = pc + 1 + operand_size(*pc);
    const char* end = longest_stretch(pc, pos);
    int step = (*pc & ~STAR) == OP_BACKREF ? group_length(pc[1]) : 1;
    int next_exact = *rest == OP_EXACT ? rest[2] : -1;
    for (const char* p = end; p > pos; p -= step) {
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
    return pos != s.barrier && is_word(pos) && (pos == s.line_start || !is_word(pos - 1));
}

bool word_end(const char* pos, const Subject& s) {
    return pos != s.barrier && !is_word(pos) && pos != s.line_start && is_word(pos - 1);
}

bool run(const std::uint8_t* pc, const char* pos, const Subject& s) {
    for (;;) {
        count_step();
        std::uint8_t op = *pc;
        if ((op & STAR) != 0 && op > OP_ANY && op <= OP_BACKREF + 1) {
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
            ++pos;
            ++pc;
            break;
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
