// UTF-8 decoding, cases and the boundaries of characters. The decoder accepts exactly the
// well-formed sequences of Unicode (table 3-7 of the standard), so overlong forms, surrogates
// and truncated sequences are lone bytes. Cluster boundaries are found forward from a known
// boundary; going back, the scan starts at the nearest place where a boundary is certain, so
// no step looks further than the cluster it crosses.
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

#include "base/settings.h"
#include "base/unicode.h"

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }


// The range the second byte must lie in after lead; the others are plain continuations.
bool second_byte_fits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return continuation(second);
    }
}

} // namespace

int utf8_lead_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead <= 0xF4 ? 4 : 0;
}

int utf8_decode(const char* text, int* code) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int length = utf8_lead_length(p[0]);
    *code = p[0];
    if (length == 1) return 1;
    *code = NOT_A_CHAR;
    if (length == 0 || !second_byte_fits(p[0], p[1])) return 1;
    for (int i = 2; i < length; i++)
        if (!continuation(p[i])) return 1;
    int value = p[0] & (0x7F >> length);
    for (int i = 1; i < length; i++) value = (value << 6) | (p[i] & 0x3F);
    *code = value;
    return length;
}

int utf8_encode(int code, char* out) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    if (code < 0x80) {
        o[0] = static_cast<unsigned char>(code);
        return 1;
    }
    int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    for (int i = length - 1; i > 0; i--) {
        o[i] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    o[0] = static_cast<unsigned char>((0xF00 >> length) | code);
    return length;
}

namespace {

// The other case only when it is one character of the same UTF-8 length, so an edit in place
// never changes the length of a line (and so never the positions of marks).
int same_length_case(int code, CaseKind kind) {
    char a[UTF8_MAX], b[UTF8_MAX];
    int other[UNICODE_CASE_MAX];
    if (unicode_case(code, kind, other) != 1) return code;
    return utf8_encode(code, a) == utf8_encode(other[0], b) ? other[0] : code;
}

// The code point at i, NOT_A_CHAR for a lone byte; its length goes to length.
int code_at(const char* text, int i, int* length) {
    int code;
    *length = utf8_decode(text + i, &code);
    return code;
}

// Between two ASCII characters (or one and the end) a cluster always ends, except between a
// carriage return and a line feed: nothing ASCII joins a character before it otherwise.
bool ascii_boundary(unsigned char before, unsigned char after) {
    return before < 0x80 && after < 0x80 && !(before == '\r' && after == '\n');
}

// The length of the cluster that starts at i (text[i] is not the NUL).
int cluster_length(const char* text, int i) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (ascii_boundary(p[i], p[i + 1])) return 1;
    ClusterScanner scan;
    int length;
    scan.breaks_before(code_at(text, i, &length));
    int end = i + length;
    while (text[end]) {
        int code = code_at(text, end, &length);
        if (scan.breaks_before(code)) break;
        end += length;
    }
    return end - i;
}

// A place at or before the code point at j where a cluster certainly begins.
int certain_boundary(const char* text, int j) {
    int dummy;
    while (j > 0) {
        int before = code_point_start(text, j - 1);
        if (unicode_break_certain(code_at(text, before, &dummy), code_at(text, j, &dummy))) break;
        j = before;
    }
    return j;
}

} // namespace

int utf8_to_upper(int code) { return code < 0 ? code : same_length_case(code, CaseKind::upper); }
int utf8_to_lower(int code) { return code < 0 ? code : same_length_case(code, CaseKind::lower); }

bool utf8_same_folded(int a, int b) {
    if (a == b) return true;
    return a >= 0 && b >= 0 && unicode_fold(a) == unicode_fold(b);
}

bool utf8_is_word(int code) { return code >= 0x80 && unicode_word(code); }

int code_point_length(const char* text, int i) {
    if (text[i] == '\0') return 0;
    if (!utf_8) return 1;
    int code;
    return utf8_decode(text + i, &code);
}

int code_point_start(const char* text, int i) {
    if (!utf_8 || !continuation(static_cast<unsigned char>(text[i]))) return i;
    // A character is at most 4 bytes: its start is at most 3 bytes back.
    for (int back = 1; back < UTF8_MAX && back <= i; back++) {
        int start = i - back;
        if (!continuation(static_cast<unsigned char>(text[start]))) {
            return start + code_point_length(text, start) > i ? start : i;
        }
    }
    return i;
}

int previous_code_point(const char* text, int i) { return i <= 0 ? 0 : code_point_start(text, i - 1); }

int char_length(const char* text, int i) {
    if (text[i] == '\0') return 0;
    return utf_8 ? cluster_length(text, i) : 1;
}

int char_start(const char* text, int i) {
    if (!utf_8 || i == 0) return i;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (ascii_boundary(p[i - 1], p[i])) return i;
    int at = certain_boundary(text, code_point_start(text, i));
    while (at < i) {
        int next = at + cluster_length(text, at);
        if (next > i) break;
        at = next;
    }
    return at;
}

int previous_char(const char* text, int i) {
    if (i <= 0) return 0;
    return char_start(text, i - 1);
}

int char_count(const char* text, int n) {
    int count = 0;
    for (int i = 0; i < n && text[i]; i = next_char(text, i)) count++;
    return count;
}

// Every block a file is read in is counted, so this goes eight bytes at a time, a continuation
// byte (10xxxxxx) being one whose top bit is set and whose next bit is not.
long text_char_count(const char* bytes, long n) {
    if (!utf_8) return n;
    constexpr std::uint64_t TOP_BITS = 0x8080808080808080u;
    long continuations = 0;
    long i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        // One bit a byte, summed by the multiplication into the top byte (no popcount
        // instruction is assumed).
        const std::uint64_t marks = (word & ~(word << 1) & TOP_BITS) >> 7;
        continuations += static_cast<long>((marks * 0x0101010101010101u) >> 56);
    }
    for (; i < n; i++) continuations += continuation(static_cast<unsigned char>(bytes[i]));
    return n - continuations;
}
