// The decoder of terminal input: bytes as a terminal sends them in, the editor's key codes out
// (plain bytes as themselves, special keys as 255 and their code, see key_codes.h). It is a
// pure function with no I/O: the caller owns the short wait that tells a lone ESC, the Meta
// prefix, from the start of an escape sequence.
#pragma once

#include <array>
#include <span>

#include "console/terminal.h"

// What a sequence at the front of the input was: key codes, one of the markers around a paste
// (bracketed paste, mode 2004), or a mouse report, which carries no key code at all.
enum class InputKind : unsigned char { key, paste_start, paste_end, mouse };

struct DecodedKey {
    int consumed;      // bytes taken from the front of the input; 0 when incomplete
    int count;         // key codes in codes
    std::array<unsigned char, 4> codes;
    bool incomplete;   // the input ends inside a possible sequence: wait for more, then retry
    InputKind kind = InputKind::key;
    MouseReport mouse = {}; // when kind is mouse
};

// Decodes the key at the front of input (which must not be empty). With at_end set no more
// bytes are coming soon, so a sequence cut short is taken as its plain bytes.
DecodedKey decode_key(std::span<const unsigned char> input, bool at_end);

// Inside a paste: how much of the input is pasted text. The text ends at the end marker, which
// is taken with it; a start marker inside the text is taken and dropped, since a terminal
// never nests pastes. When the input ends with what may be the start of a marker, the text
// stops before it, unless at_end says no more bytes are coming.
struct PasteScan {
    int text;     // bytes at the front that are text
    int consumed; // those and the marker after them, if any
    bool ended;   // the end marker was taken
};
PasteScan scan_paste(std::span<const unsigned char> input, bool at_end);
