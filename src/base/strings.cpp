// The bounded string helpers and the time text. A helper either copies within the capacity it
// is given or unwinds with its message before writing anything.
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/unwind.h"

void truncstrsub(char* dst, const char* src, std::size_t size) {
    if (size == 0) abort_command("internal error in truncstrsub");
    std::size_t n = 0;
    // One byte is kept for the NUL: with size 4, "abcdef" is cut to "abc".
    while (n + 1 < size && src[n]) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = '\0';
}

void copystr_checked(char* dst, const char* src, std::size_t size) {
    const std::size_t n = std::strlen(src);
    // The NUL needs room too, so size 8 takes at most 7 characters.
    if (n >= size) abort_command("string too long");
    std::memmove(dst, src, n + 1);
}

void appendstr_checked(char* dst, const char* src, std::size_t size) {
    // The search stops at size, so a dst without a NUL gives used == size and aborts instead of
    // being read past its end.
    const std::size_t used = strnlen(dst, size);
    if (used >= size) abort_command("base string too long!");
    copystr_checked(dst + used, src, size - used);
}

void copy_n(char* dst, const char* src, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && src[i]; ++i)
        dst[i] = src[i];
    // This runs through i == n, so dst must hold n + 1 bytes: "ab" with n = 4 is followed by three
    // NULs.
    for (; i <= n; ++i)
        dst[i] = '\0';
}

const char* base_name(const char* path) {
    if (path[0] && path[1] == ':' && (char_class_of(path[0]) & (C_UPPER | C_LOWER))) path += 2;
    if (const char* p = std::strrchr(path, '\\')) path = p + 1;
    // Searching what the backslash cut left finds the last separator of either kind: "a\b/c"
    // becomes "b/c", then "c". A path that ends in a separator gives an empty name.
    if (const char* p = std::strrchr(path, '/')) path = p + 1;
    return path;
}

int common_prefix(const char* a, const char* b) {
    int n = 0;
    // Testing a alone is enough: if b ends first, its NUL differs from a[n] and stops the loop.
    while (a[n] && a[n] == b[n])
        ++n;
    return n;
}

int common_prefix_folded(const char* a, const char* b) {
    int n = 0;
    while (a[n] && lower_case_map[static_cast<unsigned char>(a[n])] ==
                       lower_case_map[static_cast<unsigned char>(b[n])])
        ++n;
    return n;
}

bool prefix_equal_folded(const char* s, const char* name, int n) {
    if (!s || !name) return false;
    for (int i = 0; i < n; ++i) {
        const unsigned char a = static_cast<unsigned char>(s[i]);
        const unsigned char b = static_cast<unsigned char>(name[i]);
        if (upper_case_map[a] != upper_case_map[b]) return false;
        // The bytes matched, so b is NUL as well; going on would read past both ends.
        if (a == 0) return true; // both ended together
    }
    return true;
}

bool contains(const char* pattern, const char* text) {
    return std::strstr(text, pattern) != nullptr;
}

int caret_char(int prefix, int c) {
    if (c == -1 || c == '\n') abort_command("unexpected end of file after %p", prefix);
    if (prefix != '^') return c;
    if (c == '?') return 127;
    const int upper = upper_case_map[c & 0xFF];
    // Folding to capitals first makes "^a" and "^A" both 65, and 65 & 0x1F is 1; "^[" gives 27.
    if (upper >= 64 && upper <= 95) return upper & 0x1F;
    abort_command("unknown control character %p", c);
}

char* time_string(const std::time_t* when, char* dst, int from, int to) {
    static char text[32];
    char formatted[32];
    const std::time_t now = when ? *when : std::time(nullptr);
    // The editor runs on one thread, so the standard, non-reentrant forms serve on every system.
    const std::tm* parts = std::localtime(&now);
    const char* text_of = parts ? std::asctime(parts) : nullptr;
    truncstrsub(formatted, text_of ? text_of : "", sizeof formatted);
    const int length = static_cast<int>(std::strlen(formatted));
    if (to < 0) to = length > 0 && formatted[length - 1] == '\n' ? length - 1 : length;
    // from is clamped before to, which is then held between from and length, so the copied size
    // cannot be negative. For example, 11 and 16 select the hours and minutes.
    from = from < 0 ? 0 : (from > length ? length : from);
    to = to > length ? length : (to < from ? from : to);
    // A caller's dst must hold to - from + 1 bytes; without one, the next such call overwrites the
    // result.
    char* out = dst ? dst : text;
    std::memcpy(out, formatted + from, to - from);
    out[to - from] = '\0';
    return out;
}
