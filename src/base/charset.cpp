// Character tables from a single-byte character set. Invariant: only the entries of bytes 128
// to 255 change, so ASCII (and with it every key binding) behaves exactly as in code page 437.
#include "base/charset.h"

#include "base/chars.h"
#include "base/types.h"
#include "base/unicode.h"

namespace {

// The byte that stands for code in the set, or -1.
int byte_of(const int* codes, int code) {
    for (int b = 128; b < 256; b++)
        if (codes[b - 128] == code) return b;
    return -1;
}

// Every major mode takes a letter as part of a word.
constexpr unsigned char ALL_MODES = (1 << MAJOR_FUNDAMENTAL) | (1 << MAJOR_TEXT) | (1 << MAJOR_C) | (1 << MAJOR_LISP);

} // namespace

void use_single_byte_charset(const int* codes) {
    for (int b = 128; b < 256; b++) {
        const int code = codes[b - 128];
        unsigned char cls = 0;
        lower_case_map[b] = upper_case_map[b] = static_cast<unsigned char>(b);
        mode_word_class[b] = 0;
        if (code >= 0 && !unicode_no_glyph(code)) {
            cls = C_PRINT;
            if (unicode_word(code)) {
                cls |= C_WORD;
                mode_word_class[b] = ALL_MODES;
            } else {
                cls |= C_PUNCT;
            }
            if (int lower = byte_of(codes, unicode_simple_case(code, CaseKind::lower)); lower >= 0 && lower != b) {
                cls |= C_UPPER;
                lower_case_map[b] = static_cast<unsigned char>(lower);
            }
            if (int upper = byte_of(codes, unicode_simple_case(code, CaseKind::upper)); upper >= 0 && upper != b) {
                cls |= C_LOWER;
                upper_case_map[b] = static_cast<unsigned char>(upper);
            }
        }
        char_class[b] = cls;
    }
}
