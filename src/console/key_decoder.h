// The decoder of terminal input: bytes as a terminal sends them in, the editor's key codes out
// (plain bytes as themselves, special keys as 255 and their code, see key_codes.h). It is a
// pure function with no I/O: the caller owns the short wait that tells a lone ESC, the Meta
// prefix, from the start of an escape sequence.
#pragma once

#include <array>
#include <span>

struct DecodedKey {
    int consumed;      // bytes taken from the front of the input; 0 when incomplete
    int count;         // key codes in codes
    std::array<unsigned char, 4> codes;
    bool incomplete;   // the input ends inside a possible sequence: wait for more, then retry
};

// Decodes the key at the front of input (which must not be empty). With at_end set no more
// bytes are coming soon, so a sequence cut short is taken as its plain bytes.
DecodedKey decode_key(std::span<const unsigned char> input, bool at_end);
