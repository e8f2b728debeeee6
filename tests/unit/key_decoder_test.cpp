// The key decoder over a table of byte strings: each terminal form of each key must give the
// PC key code, and anything unknown must reach the keymaps as its plain bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace {

// Decodes the whole input as a terminal read would, greedily, treating its end as final.
std::vector<int> decode_all(const std::string& bytes) {
    std::vector<int> codes;
    std::span<const unsigned char> in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    while (!in.empty()) {
        DecodedKey d = decode_key(in, true);
        EXPECT_FALSE(d.incomplete);
        EXPECT_GT(d.consumed, 0);
        for (int i = 0; i < d.count; i++) codes.push_back(d.codes[i]);
        in = in.subspan(d.consumed);
    }
    return codes;
}

struct Case {
    std::string bytes;
    std::vector<int> codes;
};

TEST(KeyDecoder, TerminalFormsGiveThePcCodes) {
    const Case cases[] = {
        // Plain keys, Backspace in both forms, Ctrl+Space, Meta as ESC and the key.
        {"a", {'a'}}, {"\x7f", {127}}, {"\b", {8}}, {std::string(1, '\0'), {0}},
        {"\x1bx", {27, 'x'}}, {"\x1b", {27}}, {"\x1b\x1b", {27, 27}}, {"\xe9", {0xe9}},
        // Arrows, Home and End in the CSI and SS3 forms.
        {"\x1b[A", {255, 72}}, {"\x1bOA", {255, 72}}, {"\x1b[B", {255, 80}}, {"\x1b[C", {255, 77}},
        {"\x1b[D", {255, 75}}, {"\x1b[H", {255, 71}}, {"\x1bOH", {255, 71}}, {"\x1b[F", {255, 79}},
        {"\x1bOF", {255, 79}}, {"\x1b[1~", {255, 71}}, {"\x1b[4~", {255, 79}},
        {"\x1b[7~", {255, 71}}, {"\x1b[8~", {255, 79}},
        // The editing block.
        {"\x1b[2~", {255, 82}}, {"\x1b[3~", {127}}, {"\x1b[5~", {255, 73}}, {"\x1b[6~", {255, 81}},
        // xterm's modifier parameter: Shift, Ctrl, Alt, Meta, and Shift winning over Ctrl.
        {"\x1b[1;2A", {255, 172}}, {"\x1b[1;2H", {255, 171}}, {"\x1b[1;5H", {255, 119}},
        {"\x1b[1;5F", {255, 117}}, {"\x1b[1;3A", {255, 152}}, {"\x1b[1;9A", {255, 152}},
        {"\x1b[1;6A", {255, 172}}, {"\x1b[1;7A", {255, 141}}, {"\x1b[3;5~", {255, 147}},
        {"\x1b[3;2~", {255, 183}}, {"\x1b[6;5~", {255, 118}}, {"\x1b[5;3~", {255, 153}},
        {"\x1bO5A", {255, 141}},
        // Function keys: SS3 F1 to F4, the tilde forms, modified, and the Linux console's.
        {"\x1bOP", {255, 59}}, {"\x1bOS", {255, 62}}, {"\x1b[11~", {255, 59}}, {"\x1b[15~", {255, 63}},
        {"\x1b[17~", {255, 64}}, {"\x1b[21~", {255, 68}}, {"\x1b[23~", {255, 133}},
        {"\x1b[24~", {255, 134}}, {"\x1b[1;2P", {255, 84}}, {"\x1bO2P", {255, 84}},
        {"\x1b[15;5~", {255, 98}}, {"\x1b[24;2~", {255, 136}}, {"\x1b[23;3~", {255, 139}},
        {"\x1b[[A", {255, 59}}, {"\x1b[[E", {255, 63}},
        // rxvt: Shift as '$' and lower-case arrows, Ctrl as '^' and SS3 lower case.
        {"\x1b[2$", {255, 182}}, {"\x1b[7^", {255, 119}}, {"\x1b[a", {255, 172}}, {"\x1bOd", {255, 115}},
        // Characters with modifiers: CSI u and CSI 27;m;c~.
        {"\x1b[32;5u", {0}}, {"\x1b[120;5u", {24}}, {"\x1b[120;3u", {27, 'x'}},
        {"\x1b[97u", {'a'}}, {"\x1b[27;5;120~", {24}}, {"\x1b[27;3;120~", {27, 'x'}},
        {"\x1b[27;2;65~", {'A'}}, {"\x1b[127;3u", {27, 127}},
        // Back-tab is the tab character, as Shift+Tab is on the PC keyboard.
        {"\x1b[Z", {'\t'}},
        // The application keypad.
        {"\x1bOM", {'\r'}}, {"\x1bOk", {'+'}}, {"\x1bOp", {'0'}},
        // Several keys in one read.
        {"ab\x1b[Ac", {'a', 'b', 255, 72, 'c'}}, {"\x1b[A\x1b[B", {255, 72, 255, 80}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.codes) << "input " << c.bytes.substr(1);
}

TEST(KeyDecoder, UnknownSequencesReachTheKeymapsAsPlainBytes) {
    const Case cases[] = {
        {"\x1b[99~", {27, '[', '9', '9', '~'}},
        {"\x1bOz", {27, 'O', 'z'}},
        {"\x1b[[Z", {27, '[', '[', 'Z'}},
        {"\x1b[1;2;3;4;5A", {27, '[', '1', ';', '2', ';', '3', ';', '4', ';', '5', 'A'}},
        {"\x1b[1\x01", {27, '[', '1', 1}},
        // a modifier too long for any key stops growing, as the CSI parameters do
        {"\x1bO11111111111111111111H", {255, 119}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.codes) << c.bytes.substr(1);
}

TEST(KeyDecoder, WaitsOnlyWhenTheBytesEndInsideAPossibleSequence) {
    for (std::string cut : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\x1bO5", "\x1b[27;5;12"}) {
        std::span<const unsigned char> in(reinterpret_cast<const unsigned char*>(cut.data()), cut.size());
        DecodedKey d = decode_key(in, false);
        EXPECT_TRUE(d.incomplete) << cut.substr(1);
        EXPECT_EQ(d.consumed, 0);
        // After the wait the same bytes are plain: ESC first, then the rest one by one.
        DecodedKey late = decode_key(in, true);
        EXPECT_FALSE(late.incomplete);
        EXPECT_EQ(late.consumed, 1);
        EXPECT_EQ(late.codes[0], 27);
    }
    std::string meta = "\x1bx";
    std::span<const unsigned char> in(reinterpret_cast<const unsigned char*>(meta.data()), meta.size());
    EXPECT_FALSE(decode_key(in, false).incomplete);
}

} // namespace
