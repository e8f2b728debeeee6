// Matching within one line of text: search_line with its anchored and first-character
// shortcuts, string_matches, and reading the groups of the last match back (group_text and
// substitute_match). The registers point into the searched text, so they stay valid only as
// long as that text does.
#include <cstring>

#include "base/chars.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "search/search.h"
#include "text/line.h"

int replacement_delta = 0;
char replacement_string[SEARCH_STRING_SIZE] = "";

namespace {

// With the utf-8 mode on a match begins only where a character does.
bool try_alternatives(CompiledPattern& p, const char* text, int column, const char* barrier) {
    if (code_point_start(text, column) != column) return false;
    for (int a = 0; p.alternatives[a] != nullptr; ++a) {
        if (match_alternative(p.alternatives[a], text, text + column, barrier)) {
            match_start = text + column;
            match_start_column = column;
            return true;
        }
    }
    return false;
}

bool hint_allows(const CompiledPattern& p, const char* text, int column) {
    return p.first_char < 0 || upper_case_map[static_cast<unsigned char>(text[column])] == p.first_char;
}

// The characters whose upper_case_map image is the hint, for strcspn; kept for the last hint
// asked for, since one search asks for the same one on every line.
const char* hint_chars(int hint) {
    static int built_for = -1;
    static char chars[NCHARS];
    if (built_for != hint) {
        int n = 0;
        for (int c = 1; c < NCHARS; ++c)
            if (upper_case_map[c] == hint) chars[n++] = static_cast<char>(c);
        chars[n] = 0;
        built_for = hint;
    }
    return chars;
}

bool search_forward(CompiledPattern& p, const char* text, int start, int length, const char* barrier) {
    const char* candidates = p.first_char >= 0 ? hint_chars(p.first_char) : nullptr;
    for (int c = start; c <= length; ++c) {
        if (candidates != nullptr) {
            c += static_cast<int>(std::strcspn(text + c, candidates));
            if (c >= length) return false; // the end of the line never holds the hint
        }
        if (try_alternatives(p, text, c, barrier)) return true;
    }
    return false;
}

bool search_backward(CompiledPattern& p, const char* text, int start, const char* barrier) {
    for (int c = start; c >= 0; --c)
        if (hint_allows(p, text, c) && try_alternatives(p, text, c, barrier)) return true;
    return false;
}

// An unset group aborts; the number shown is the one written in the replacement or asked for.
int checked_group_length(int n) {
    if (group_start[n] == nullptr) abort_command("\\%d not defined", n);
    return group_length(n);
}

} // namespace

int search_line(Line* line, int column, int direction, CompiledPattern& p, int text_source,
                int barrier) {
    clear_group_registers();
    const char* text = text_source != 0 ? line_text(line) : line_copy_grow(line, p.line_copy);
    int length = static_cast<int>(std::strlen(text));
    int start = column < 0 || column > length ? length : column;
    const char* barrier_at = barrier >= 0 && barrier <= length ? text + barrier : nullptr;
    if (p.anchored) {
        if (direction > 0 && (column != 0 || barrier >= 0)) return 0;
        return try_alternatives(p, text, 0, barrier_at) ? 1 : 0;
    }
    if (direction > 0) return search_forward(p, text, start, length, barrier_at) ? 1 : 0;
    return search_backward(p, text, start, barrier_at) ? 1 : 0;
}

bool match_in_text(CompiledPattern& p, const char* text, ByteCount from, ByteCount* start, ByteCount* end) {
    clear_group_registers();
    const ByteCount length = byte_length(text);
    if (from > length) return false;
    bool found = p.anchored ? from == 0_byte && try_alternatives(p, text, 0, nullptr)
                            : search_forward(p, text, static_cast<int>(from), static_cast<int>(length), nullptr);
    if (!found) return false;
    *start = ByteCount(match_start_column);
    *end = ByteCount(match_end_column);
    return true;
}

int string_matches(const char* pattern, const char* text, int offset) {
    CompiledPattern p;
    compile_pattern(pattern, MODE_REGEX, p);
    clear_group_registers();
    return try_alternatives(p, text, offset, nullptr) ? 1 : 0;
}

void group_text(int n, char* buf, std::size_t size) {
    int length = checked_group_length(n);
    if (static_cast<std::size_t>(length) >= size) abort_command_reload("[line too long]");
    std::memcpy(buf, group_start[n], length);
    buf[length] = 0;
}

namespace {

// Appends n bytes to linebuf at *at, keeping room for the NUL.
void put_text(int& at, const char* text, int n) {
    if (at + n > line_limit()) abort_command_reload("[line too long]");
    linebuf_reserve(static_cast<long>(at) + n, true);
    std::memcpy(linebuf + at, text, n);
    at += n;
}

void expand_replacement(const CompiledPattern& p, int& at) {
    for (const char* r = replacement_string; *r != 0; ++r) {
        if (*r != '\\') {
            put_text(at, r, 1);
        } else if (r[1] == 0) {
            put_text(at, r, 1);
        } else if (r[1] >= '0' && r[1] <= '9' && r[1] - '0' < p.group_count) {
            int n = *++r - '0';
            int length = checked_group_length(n);
            put_text(at, group_start[n], length);
        } else {
            put_text(at, ++r, 1);
        }
    }
}

} // namespace

void append_substitution(const CompiledPattern& p, int& at, int copied) {
    put_text(at, p.line_copy.text + copied, match_start_column - copied);
    expand_replacement(p, at);
}

void append_rest(const CompiledPattern& p, int& at, int copied, int length) {
    put_text(at, p.line_copy.text + copied, length - copied);
    linebuf[at] = 0;
}

int search_copy_again(CompiledPattern& p, int length, int column, int barrier) {
    clear_group_registers();
    const char* text = p.line_copy.text;
    if (p.anchored || column > length) return 0; // an anchored match is only ever at column 0
    const char* barrier_at = barrier >= 0 && barrier <= length ? text + barrier : nullptr;
    return search_forward(p, text, column, length, barrier_at) ? 1 : 0;
}

void substitute_match(CompiledPattern& p, bool delete_only) {
    const char* text = p.line_copy.text;
    int old_end = match_end_column;
    bool empty = match_start_column == old_end;
    bool at_line_end = text[old_end] == 0;
    int at = 0;
    put_text(at, text, match_start_column);
    if (!delete_only) expand_replacement(p, at);
    match_end_column = at;
    replacement_delta = at - old_end;
    if (empty && !at_line_end) match_end_column += code_point_length(text, old_end);
    put_text(at, text + old_end, static_cast<int>(std::strlen(text + old_end)));
    linebuf[at] = 0;
}
