// UTF-8 characters in text that stays bytes: decoding one code point, its other case, and the
// boundaries of characters in a line (grapheme clusters; their columns are base/cells.h's). A
// byte that does not begin a valid sequence (shortest form, no surrogate, at most U+10FFFF) is
// a character of its own, one byte long, so every byte of any text belongs to exactly one
// character and text that is not UTF-8 is kept and shown byte for byte. With the `utf-8` mode
// off every byte is a character.
#pragma once

#include "base/settings.h"

constexpr int UTF8_MAX = 4;   // bytes of the longest code point
constexpr int NOT_A_CHAR = -1; // the code of a byte that begins no valid sequence

// The character at p (NUL-ended text, or at least UTF8_MAX readable bytes): gives its length
// (at least 1 unless *p is NUL) and sets code to its code point, or NOT_A_CHAR for a lone byte.
int utf8_decode(const char* p, int* code);
// The same, inline for the forms of up to three bytes (every script of the Basic Multilingual
// Plane), for the walks that decode every character of a line.
inline int utf8_decode_inline(const char* p, int* code) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    const auto second = static_cast<unsigned char>(p[1]);
    if (lead >= 0xC2 && lead < 0xE0 && (second & 0xC0) == 0x80) {
        *code = ((lead & 0x1F) << 6) | (second & 0x3F);
        return 2;
    }
    const auto third = static_cast<unsigned char>(second ? p[2] : 0);
    // E0 and ED bound the second byte (no overlong form, no surrogate); the others take any
    // continuation.
    const bool second_fits = lead == 0xE0 ? second >= 0xA0 : lead == 0xED ? second < 0xA0 : true;
    if (lead >= 0xE0 && lead < 0xF0 && second_fits && (second & 0xC0) == 0x80 && (third & 0xC0) == 0x80) {
        *code = ((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F);
        return 3;
    }
    return utf8_decode(p, code);
}
// Writes code's UTF-8 form (no NUL); gives its length.
int utf8_encode(int code, char* out);
// The length a character beginning with lead has, or 0 when no valid sequence starts with it.
int utf8_lead_length(unsigned char lead);

// The other case of code when it is one character whose UTF-8 form is as long, else code: for
// the places that replace a character in place (the full mappings are in base/unicode.h).
int utf8_to_upper(int code);
int utf8_to_lower(int code);
// Whether a and b are the same character, or the same letter in either case (by their simple
// case folding).
bool utf8_same_folded(int a, int b);
// A letter, mark or digit beyond ASCII, which the word commands take as part of a word.
bool utf8_is_word(int code);

// Whether the text is UTF-8 (the `utf-8` mode): for the few rules beyond boundaries and cells
// that differ with the mode, such as patterns by code point and Unicode's case mappings.
inline bool text_is_utf8() { return utf_8 != 0; }

// Boundaries in NUL-ended text, by character when the mode is on and by byte when it is off.
// A character in the mode is a grapheme cluster: a letter with its marks, a Hangul syllable,
// an emoji sequence, a flag; a byte that begins no valid sequence is one of its own.
// The length of the character at i (0 at the NUL).
int char_length(const char* text, int i);
// The start of the character after the one at i, and of the one before i (i at least 1).
inline int next_char(const char* text, int i) { return i + char_length(text, i); }
int previous_char(const char* text, int i);
// i moved back to the start of the character it is inside.
int char_start(const char* text, int i);
// The characters that begin in the first n bytes of text.
int char_count(const char* text, int n);
// The characters the messages count in n bytes of any text (no NUL needed): with the mode on
// its code points, that is the bytes that begin one (a stray continuation byte counts with the
// character before it), so no count needs a decoding of what is read; bytes with it off.
long text_char_count(const char* bytes, long n);

// The same by code point, for the pattern matcher, whose elements are code points.
int code_point_length(const char* text, int i);
inline int next_code_point(const char* text, int i) { return i + code_point_length(text, i); }
int previous_code_point(const char* text, int i);
int code_point_start(const char* text, int i);
