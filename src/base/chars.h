// The character tables (code page 437) and the string and memory helpers that every
// subsystem uses. Every bounded copy takes the destination's capacity and either cuts or
// unwinds; none writes past it.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>

#include "base/types.h"

enum CharClass {
    C_UPPER = 0x01,
    C_LOWER = 0x02,
    C_DIGIT = 0x04,
    C_PUNCT = 0x08,
    C_PRINT = 0x10,
    C_WORD = 0x20,
    C_OPEN = 0x40,
    C_CLOSE = 0x80,
};

using CharTable = std::array<unsigned char, NCHARS>;
// Code page 437's tables; for the bytes beyond ASCII a single-byte locale may put its own
// character set's in their place at start-up (base/charset.h).
extern CharTable char_class;
extern CharTable lower_case_map;
extern CharTable upper_case_map;
extern CharTable mode_word_class; // bit m: a word character in major mode m

inline int char_class_of(int c) {
    return char_class[c & 0xFF];
}

// The byte order of two texts, as strcmp gives it, for checks made when the program is built.
constexpr int compare_bytes(const char* a, const char* b) {
    while (*a && *a == *b)
        a++, b++;
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}
// True when the count names are in strictly ascending byte order.
constexpr bool names_ascending(const char* const* names, int count) {
    for (int i = 1; i < count; i++)
        if (compare_bytes(names[i - 1], names[i]) >= 0) return false;
    return true;
}

// For 'a' to 'z' and '{': the index of the first name that begins with that letter, or -1.
constexpr std::array<int, 27> first_letter_index(const char* const* names, int count) {
    std::array<int, 27> index{};
    for (int letter = 0; letter < 27; letter++) {
        index[letter] = -1;
        for (int i = count - 1; i >= 0; i--)
            if (names[i][0] == 'a' + letter) index[letter] = i;
    }
    return index;
}

// Strings; every size is the destination's capacity, NUL included.
void truncstrsub(char* dst, const char* src, std::size_t size);
void copystr_checked(char* dst, const char* src, std::size_t size);
void appendstr_checked(char* dst, const char* src, std::size_t size);
void copy_n(char* dst, const char* src, std::size_t n);
const char* base_name(const char* path);
int common_prefix(const char* a, const char* b);
int common_prefix_folded(const char* a, const char* b);
bool prefix_equal_folded(const char* s, const char* name, int n);
bool contains(const char* pattern, const char* text);
// The character that prefix and c stand for in key or macro text ("^A" is 1, "^?" is 127).
int caret_char(int prefix, int c);
// ctime's text of when (now for none), cut to [from, to) or from `from` to the end without the
// newline when to is -1; copied into dst when one is given, else a static area.
char* time_string(const std::time_t* when, char* dst, int from, int to);
