// UTF-8 decoding, widths and cases. The decoder accepts exactly the well-formed sequences of
// Unicode (table 3-7 of the standard), so overlong forms, surrogates and truncated sequences
// are lone bytes; widths and cases come from the C library in the locale the start-up chose.
#include "base/utf8.h"

#include <cwchar>
#include <cwctype>
#include <iterator>

#include "base/settings.h"

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

#ifdef _WIN32
// The C library of Windows has no wcwidth (and its wchar_t stops at 16 bits): the widths come
// from the ranges of combining marks and of wide East Asian characters instead.
struct Range {
    int first, last;
};
constexpr Range zero_width[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},
                                {0x0610, 0x061A}, {0x064B, 0x065F}, {0x1AB0, 0x1AFF},
                                {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF},
                                {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
constexpr Range double_width[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
                                  {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
                                  {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
                                  {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
                                  {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};

bool in(const Range* first, const Range* last, int code) {
    for (; first != last; ++first)
        if (code >= first->first && code <= first->last) return true;
    return false;
}

int wcwidth(int code) {
    if (code < 0xA0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return -1;
    if (in(std::begin(zero_width), std::end(zero_width), code)) return 0;
    return in(std::begin(double_width), std::end(double_width), code) ? 2 : 1;
}
#endif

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

int utf8_code_width(int code) {
    if (code < 0) return -1;
    if (code < 0x80) return code >= 32 && code < 127 ? 1 : -1;
    // Every redisplay asks for every character shown: the answers for the Basic Multilingual
    // Plane are kept (as the width plus 2, 0 for not asked yet), in pages touched only when used.
    static signed char known[0x10000];
    if (code < 0x10000 && known[code] != 0) return known[code] - 2;
#ifdef _WIN32
    int w = wcwidth(code);
#else
    int w = wcwidth(static_cast<wchar_t>(code));
#endif
    w = w > 2 ? -1 : w;
    if (code < 0x10000) known[code] = static_cast<signed char>(w + 2);
    return w;
}

namespace {

// The other case only when its UTF-8 form is as long, so an edit in place never changes
// the length of a line (and so never the positions of marks).
int same_length_case(int code, int other) {
    char a[UTF8_MAX], b[UTF8_MAX];
    return other > 0 && utf8_encode(code, a) == utf8_encode(other, b) ? other : code;
}

} // namespace

int utf8_to_upper(int code) {
    if (code < 0) return code;
    return same_length_case(code, static_cast<int>(std::towupper(static_cast<wint_t>(code))));
}

int utf8_to_lower(int code) {
    if (code < 0) return code;
    return same_length_case(code, static_cast<int>(std::towlower(static_cast<wint_t>(code))));
}

bool utf8_same_folded(int a, int b) {
    if (a == b) return true;
    return a >= 0 && b >= 0 && (utf8_to_upper(a) == utf8_to_upper(b) || utf8_to_lower(a) == utf8_to_lower(b));
}

bool utf8_is_word(int code) { return code >= 0x80 && std::iswalnum(static_cast<wint_t>(code)); }

int char_length(const char* text, int i) {
    if (text[i] == '\0') return 0;
    if (!utf_8) return 1;
    int code;
    return utf8_decode(text + i, &code);
}

int char_start(const char* text, int i) {
    if (!utf_8 || !continuation(static_cast<unsigned char>(text[i]))) return i;
    // A character is at most 4 bytes: its start is at most 3 bytes back.
    for (int back = 1; back < UTF8_MAX && back <= i; back++) {
        int start = i - back;
        if (!continuation(static_cast<unsigned char>(text[start]))) {
            return start + char_length(text, start) > i ? start : i;
        }
    }
    return i;
}

int char_count(const char* text, int n) {
    int count = 0;
    for (int i = 0; i < n && text[i]; i = next_char(text, i)) count++;
    return count;
}

int previous_char(const char* text, int i) {
    if (i <= 0) return 0;
    return char_start(text, i - 1);
}
