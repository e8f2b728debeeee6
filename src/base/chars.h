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
extern const CharTable char_class;
extern const CharTable lower_case_map;
extern const CharTable upper_case_map;
extern const CharTable mode_word_class; // bit m: a word character in major mode m

inline int char_class_of(int c) {
    return char_class[c & 0xFF];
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
