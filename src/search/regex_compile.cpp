// The pattern compiler: reads a pattern one character at a time and appends operations to the
// record's code area. Every byte it writes is checked against the 512-byte area, so no
// pattern, however hostile, writes past it; every error aborts the command before a search.
// With the utf-8 mode on a character of several bytes is one element wherever one character
// is: a starred literal, a set member or range end, a folded literal.
#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "search/regex.h"

namespace {

enum class SequenceEnd { end, bar, brace_close };

// What the compiler keeps between characters: the code in use, the open groups and the
// running group count. The last element and the alternative's start belong to each sequence.
struct Compiler {
    CompiledPattern& pattern;
    const unsigned char* text;
    int next_index = 0;
    int used = 0;
    int group_count = 0;
    std::array<int, MAX_GROUPS> open_groups{};
    int depth = 0;
    bool fold = false;
};

// One sequence of elements: a top-level alternative or one alternative inside braces.
struct Sequence {
    int mode;
    bool in_braces;
    int floor; // open groups below this depth belong to an enclosing level
    int start; // code offset where this alternative's elements begin
    int last;  // code offset of the last element appended, or -1
};

[[noreturn]] void too_complex() { abort_command("Search string too long/complex."); }
[[noreturn]] void unmatched_open() { abort_command("Unmatched \\(."); }
[[noreturn]] void group_counts_differ() {
    abort_command("[each alternate must have the same number of \\( \\)]");
}

int next_char(Compiler& c) {
    int ch = c.text[c.next_index];
    if (ch == 0) return -1;
    ++c.next_index;
    return ch;
}

int peek_char(const Compiler& c, int ahead = 0) {
    for (int i = 0; i <= ahead; ++i)
        if (c.text[c.next_index + i] == 0) return -1;
    return c.text[c.next_index + ahead];
}

void emit(Compiler& c, int byte) {
    if (c.used >= PATTERN_CODE_SIZE) too_complex();
    c.pattern.code[c.used++] = static_cast<std::uint8_t>(byte);
}

void emit_element(Compiler& c, Sequence& s, int op) {
    s.last = c.used;
    emit(c, op);
}

void emit_group_op(Compiler& c, Sequence& s, int op, int group) {
    emit_element(c, s, op);
    emit(c, group);
}

void open_group(Compiler& c, Sequence& s) {
    if (c.group_count == MAX_GROUPS) abort_command("Too many ('s; max is %d.", MAX_GROUPS);
    emit_group_op(c, s, OP_OPEN, c.group_count);
    c.open_groups[c.depth++] = c.group_count++;
}

void close_group(Compiler& c, Sequence& s) {
    if (c.depth == s.floor) abort_command("Too many )'s.");
    emit_group_op(c, s, OP_CLOSE, c.open_groups[--c.depth]);
}

// With the utf-8 mode on, the character of several bytes that ch (just read) begins in the
// pattern, its other bytes read too; NOT_A_CHAR when ch is a character of one byte.
int pattern_utf8_char(Compiler& c, int ch) {
    if (!text_is_utf8() || ch < 0x80) return NOT_A_CHAR;
    int code;
    int length = utf8_decode(reinterpret_cast<const char*>(c.text + c.next_index - 1), &code);
    if (code == NOT_A_CHAR) return NOT_A_CHAR;
    c.next_index += length - 1;
    return code;
}

// Appends bytes to the last run when it is a run of op with room for all of them, else starts
// a new run, so that a character never straddles two runs.
void run_bytes(Compiler& c, Sequence& s, int op, const char* bytes, int n) {
    bool room = s.last >= 0 && c.pattern.code[s.last] == op && c.pattern.code[s.last + 1] + n <= MAX_RUN;
    if (!room) {
        emit_element(c, s, op);
        emit(c, 0);
    }
    for (int i = 0; i < n; i++) emit(c, static_cast<unsigned char>(bytes[i]));
    c.pattern.code[s.last + 1] = static_cast<std::uint8_t>(c.pattern.code[s.last + 1] + n);
}

void emit_char_element(Compiler& c, Sequence& s, int op, int code) {
    char bytes[UTF8_MAX] = {};
    utf8_encode(code, bytes);
    emit_element(c, s, op);
    for (char b : bytes) emit(c, static_cast<unsigned char>(b));
}

void ordinary_char(Compiler& c, Sequence& s, int ch) {
    int code = pattern_utf8_char(c, ch);
    if (code != NOT_A_CHAR) {
        char bytes[UTF8_MAX];
        if (c.fold) emit_char_element(c, s, OP_FOLDED_CHAR, code);
        else run_bytes(c, s, OP_EXACT, bytes, utf8_encode(code, bytes));
        return;
    }
    // The case maps of code page 437 would fold the bytes of UTF-8 characters into others.
    bool fold = c.fold && !(text_is_utf8() && ch >= 0x80);
    const char byte = static_cast<char>(ch);
    run_bytes(c, s, fold ? OP_FOLDED : OP_EXACT, &byte, 1);
}

// With the utf-8 mode on a run may end in a character of several bytes: the star repeats it
// whole, as a starred character element of its own. False when the run ends in one byte.
bool star_run_character(Compiler& c, Sequence& s) {
    auto& code = c.pattern.code;
    const int first = s.last + 2;
    int start = c.used - 1;
    while (start > first && c.used - start < UTF8_MAX && (code[start] & 0xC0) == 0x80) --start;
    char tail[UTF8_MAX + 1] = {};
    const int length = c.used - start;
    std::memcpy(tail, &code[start], static_cast<std::size_t>(length));
    int character;
    if (!text_is_utf8() || utf8_decode(tail, &character) != length || character == NOT_A_CHAR) return false;
    if (start == first) {
        c.used = s.last; // the run held nothing else
    } else {
        code[s.last + 1] = static_cast<std::uint8_t>(code[s.last + 1] - length);
        c.used = start;
    }
    emit_char_element(c, s, OP_CHAR | STAR, character);
    return true;
}

// A starred run holds exactly one character and no count; a longer run gives up its last
// character to a starred run of its own, so that ab* repeats only the b.
void star_run(Compiler& c, Sequence& s) {
    auto& code = c.pattern.code;
    std::uint8_t op = code[s.last];
    if (code[s.last + 1] == 1) {
        code[s.last] = op | STAR;
        code[s.last + 1] = code[s.last + 2];
        --c.used;
        return;
    }
    --code[s.last + 1];
    std::uint8_t ch = code[c.used - 1];
    code[c.used - 1] = op | STAR;
    s.last = c.used - 1;
    emit(c, ch);
}

void star(Compiler& c, Sequence& s) {
    std::uint8_t op = s.last >= 0 ? c.pattern.code[s.last] : 0;
    if (s.last < 0 || (op & STAR)) return ordinary_char(c, s, '*');
    switch (op) {
    case OP_ANY:
    case OP_SET:
    case OP_NOTSET:
    case OP_BACKREF:
    case OP_CHAR:
    case OP_FOLDED_CHAR:
    case OP_CHAR_SET:
    case OP_NOT_CHAR_SET: c.pattern.code[s.last] = op | STAR; return;
    case OP_EXACT:
        if (star_run_character(c, s)) return;
        return star_run(c, s);
    case OP_FOLDED: return star_run(c, s);
    default: return ordinary_char(c, s, '*');
    }
}

int bracket_member(Compiler& c) {
    int ch = next_char(c);
    if (ch == '\\') ch = next_char(c);
    if (ch < 0) abort_command("Missing ].");
    return ch;
}

// A member of a set: a byte, or with the utf-8 mode on a character's code point; raw marks a
// byte that begins no character, which the bitmap holds like an ASCII one.
struct Member {
    int code;
    bool raw;
};

Member set_member(Compiler& c, bool by_char) {
    int ch = bracket_member(c);
    int code = by_char ? pattern_utf8_char(c, ch) : NOT_A_CHAR;
    return code == NOT_A_CHAR ? Member{ch, by_char && ch >= 0x80} : Member{code, false};
}

// Code points from..to beyond ASCII, as one range after the bitmap.
void add_char_range(Compiler& c, int count_at, int from, int to) {
    if (c.used + RANGE_BYTES >= PATTERN_CODE_LIMIT) too_complex();
    for (int end : {from, to})
        for (int shift = 16; shift >= 0; shift -= 8) emit(c, (end >> shift) & 0xFF);
    ++c.pattern.code[count_at];
}

void bracket(Compiler& c, Sequence& s) {
    if (c.used + 1 + SET_BYTES >= PATTERN_CODE_LIMIT) too_complex();
    bool negated = peek_char(c) == '^';
    if (negated) next_char(c);
    const bool by_char = text_is_utf8();
    emit_element(c, s, by_char ? (negated ? OP_NOT_CHAR_SET : OP_CHAR_SET) : (negated ? OP_NOTSET : OP_SET));
    std::uint8_t* bits = &c.pattern.code[c.used];
    std::memset(bits, 0, SET_BYTES);
    c.used += SET_BYTES;
    const int count_at = c.used;
    if (by_char) emit(c, 0);
    for (bool first = true;; first = false) {
        if (!first && peek_char(c) == ']') {
            next_char(c);
            return;
        }
        Member from = set_member(c, by_char);
        Member to = from;
        if (peek_char(c) == '-' && peek_char(c, 1) != ']' && peek_char(c, 1) >= 0) {
            next_char(c);
            to = set_member(c, by_char);
            if (from.code > to.code) from = to;
        }
        const bool bytes = !by_char || from.raw || to.raw || to.code < 0x80;
        for (int ch = from.code; ch <= (bytes ? std::min(to.code, 0xFF) : 0x7F); ++ch)
            bits[ch / 8] |= static_cast<std::uint8_t>(1u << (ch % 8));
        if (!bytes) add_char_range(c, count_at, std::max(from.code, 0x80), to.code);
    }
}

SequenceEnd compile_sequence(Compiler& c, Sequence s);

// \{ ... \}: each alternative starts from the group count in force here, so groups in
// different alternatives share numbers and must come out equal.
void braces(Compiler& c, Sequence& outer) {
    int alts_at = c.used;
    emit_element(c, outer, OP_ALTS);
    emit(c, 0);
    int base_count = c.group_count;
    int base_depth = c.depth;
    int previous_count = -1;
    for (;;) {
        int length_at = c.used;
        emit(c, 0);
        emit(c, 0);
        c.group_count = base_count;
        Sequence inner{MODE_REGEX, true, base_depth, c.used, -1};
        SequenceEnd end = compile_sequence(c, inner);
        if (end == SequenceEnd::end) {
            if (c.depth > base_depth) unmatched_open();
            abort_command("Missing \\}.");
        }
        if (c.depth > base_depth) unmatched_open();
        emit(c, OP_DONE);
        if (previous_count >= 0 && c.group_count != previous_count) group_counts_differ();
        previous_count = c.group_count;
        int length = c.used - length_at;
        c.pattern.code[length_at] = static_cast<std::uint8_t>(length & 0xFF);
        c.pattern.code[length_at + 1] = static_cast<std::uint8_t>(length >> 8);
        ++c.pattern.code[alts_at + 1];
        if (end == SequenceEnd::brace_close) break;
    }
    outer.last = alts_at;
}

// After a backslash. Gives true when the escape ends the sequence (\| or \}).
bool escape(Compiler& c, Sequence& s, SequenceEnd& end) {
    int ch = next_char(c);
    switch (ch) {
    case -1: abort_command("[Premature end of pattern]");
    case '(': open_group(c, s); return false;
    case ')': close_group(c, s); return false;
    case '<': emit_element(c, s, OP_BOW); return false;
    case '>': emit_element(c, s, OP_EOW); return false;
    case '{': braces(c, s); return false;
    case '|': end = SequenceEnd::bar; return true;
    case '}':
        if (!s.in_braces) abort_command("Unexpected \\}.");
        end = SequenceEnd::brace_close;
        return true;
    default:
        if (ch >= '1' && ch <= '9') emit_group_op(c, s, OP_BACKREF, ch - '0');
        else ordinary_char(c, s, ch);
        return false;
    }
}

void special_char(Compiler& c, Sequence& s, int ch) {
    switch (ch) {
    case '^':
        if (c.used == s.start) emit_element(c, s, OP_BOL);
        else ordinary_char(c, s, ch);
        return;
    case '$':
        if (peek_char(c) < 0 || peek_char(c) == '\\') emit_element(c, s, OP_EOL);
        else ordinary_char(c, s, ch);
        return;
    case '.': emit_element(c, s, OP_ANY); return;
    case '*': star(c, s); return;
    default: bracket(c, s); return;
    }
}

bool is_special(int ch, int mode) {
    if (ch == '^' || ch == '$') return true;
    return mode == MODE_REGEX && (ch == '.' || ch == '*' || ch == '[');
}

SequenceEnd compile_sequence(Compiler& c, Sequence s) {
    for (;;) {
        int ch = next_char(c);
        if (ch < 0) return SequenceEnd::end;
        if (c.used > PATTERN_CODE_LIMIT) too_complex();
        SequenceEnd end{};
        if (ch == '\\') {
            if (escape(c, s, end)) return end;
        } else if (is_special(ch, s.mode)) {
            special_char(c, s, ch);
        } else {
            ordinary_char(c, s, ch);
        }
    }
}

void begin_alternative(Compiler& c, int index) {
    c.pattern.alternatives[index] = &c.pattern.code[c.used];
    c.group_count = 0;
    emit(c, OP_OPEN);
    emit(c, 0);
    c.group_count = 1;
    c.depth = 0;
    c.open_groups[c.depth++] = 0;
}

void end_alternative(Compiler& c, int index) {
    if (c.depth == 0) unmatched_open();
    emit(c, OP_CLOSE);
    emit(c, c.open_groups[--c.depth]);
    if (c.depth != 0 || c.open_groups[0] != 0) unmatched_open();
    emit(c, OP_DONE);
    if (index == 0) c.pattern.group_count = c.group_count;
    else if (c.group_count != c.pattern.group_count) group_counts_differ();
}

// The hints apply to a single alternative: the first operation that is not a word boundary
// or a group mark decides whether matches are anchored or must begin with one character.
void set_hints(CompiledPattern& p, int alternative_count) {
    p.first_char = -1;
    p.anchored = 0;
    if (alternative_count != 1) return;
    const std::uint8_t* pc = p.alternatives[0];
    for (;;) {
        switch (*pc) {
        case OP_BOW:
        case OP_EOW: ++pc; continue;
        case OP_OPEN:
        case OP_CLOSE: pc += 2; continue;
        case OP_BOL: p.anchored = 1; return;
        case OP_EXACT:
        case OP_FOLDED: p.first_char = upper_case_map[pc[2]]; return;
        default: return;
        }
    }
}

} // namespace

void compile_pattern(const char* text, int mode, CompiledPattern& pattern) {
    Compiler c{pattern, reinterpret_cast<const unsigned char*>(text)};
    c.fold = case_ignore_search != 0;
    pattern.group_count = 1;
    int count = 0;
    for (;;) {
        begin_alternative(c, count);
        Sequence top{mode, false, 0, c.used, -1};
        SequenceEnd end = compile_sequence(c, top);
        if (end == SequenceEnd::bar && count + 1 == MAX_ALTERNATIVES)
            abort_command("Too many alternates; max %d.", MAX_ALTERNATIVES);
        end_alternative(c, count);
        ++count;
        if (end == SequenceEnd::end) break;
    }
    pattern.alternatives[count] = nullptr;
    set_hints(pattern, count);
}
