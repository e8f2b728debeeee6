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
        {"\x1b[2~", {255, 82}}, {"\x1b[3~", {255, 83}}, {"\x1b[5~", {255, 73}}, {"\x1b[6~", {255, 81}},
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

DecodedKey decode_one(const std::string& bytes, bool at_end = true) {
    std::span<const unsigned char> in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return decode_key(in, at_end);
}

struct MouseCase {
    std::string bytes;
    MouseButton button;
    MouseAction action;
    int row, col;
    bool shift, alt, ctrl;
};

TEST(KeyDecoder, MouseReportsAreEventsNotKeys) {
    using B = MouseButton;
    using A = MouseAction;
    const MouseCase cases[] = {
        // SGR: every button pressed and released, 1-based coordinates made 0-based.
        {"\x1b[<0;1;1M", B::left, A::press, 0, 0, false, false, false},
        {"\x1b[<1;10;5M", B::middle, A::press, 4, 9, false, false, false},
        {"\x1b[<2;3;4M", B::right, A::press, 3, 2, false, false, false},
        {"\x1b[<0;3;4m", B::left, A::release, 3, 2, false, false, false},
        {"\x1b[<2;3;4m", B::right, A::release, 3, 2, false, false, false},
        // Dragging with the left button, the wheel both ways, the extra buttons.
        {"\x1b[<32;7;2M", B::left, A::drag, 1, 6, false, false, false},
        {"\x1b[<64;5;5M", B::wheel_up, A::press, 4, 4, false, false, false},
        {"\x1b[<65;5;5M", B::wheel_down, A::press, 4, 4, false, false, false},
        {"\x1b[<66;5;5M", B::other, A::press, 4, 4, false, false, false},
        {"\x1b[<128;5;5M", B::other, A::press, 4, 4, false, false, false},
        // Modifiers: Shift 4, Alt 8, Ctrl 16, together.
        {"\x1b[<4;2;2M", B::left, A::press, 1, 1, true, false, false},
        {"\x1b[<8;2;2M", B::left, A::press, 1, 1, false, true, false},
        {"\x1b[<16;2;2M", B::left, A::press, 1, 1, false, false, true},
        {"\x1b[<93;2;2M", B::wheel_down, A::press, 1, 1, true, true, true},
        // Far beyond the 223 columns that the X10 form can say.
        {"\x1b[<0;300;250M", B::left, A::press, 249, 299, false, false, false},
        // X10: 32 + button, then column and row as 32 + the 1-based number; 3 is a release.
        {"\x1b[M !!", B::left, A::press, 0, 0, false, false, false},
        {"\x1b[M#*%", B::other, A::release, 4, 9, false, false, false},
        {"\x1b[M`!!", B::wheel_up, A::press, 0, 0, false, false, false},
    };
    for (const MouseCase& c : cases) {
        DecodedKey d = decode_one(c.bytes);
        SCOPED_TRACE(c.bytes.substr(1));
        ASSERT_EQ(d.kind, InputKind::mouse);
        EXPECT_EQ(d.consumed, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(d.count, 0);
        EXPECT_EQ(d.mouse.button, c.button);
        EXPECT_EQ(d.mouse.action, c.action);
        EXPECT_EQ(d.mouse.row, c.row);
        EXPECT_EQ(d.mouse.col, c.col);
        EXPECT_EQ(d.mouse.shift, c.shift);
        EXPECT_EQ(d.mouse.alt, c.alt);
        EXPECT_EQ(d.mouse.ctrl, c.ctrl);
    }
    // A report cut short by the read waits for the rest instead of becoming keys.
    for (std::string cut : {"\x1b[<", "\x1b[<0;12", "\x1b[<0;12;7", "\x1b[M", "\x1b[M !"})
        EXPECT_TRUE(decode_one(cut, false).incomplete) << cut.substr(1);
}

TEST(KeyDecoder, PasteMarkersAreEvents) {
    EXPECT_EQ(decode_one("\x1b[200~abc").kind, InputKind::paste_start);
    EXPECT_EQ(decode_one("\x1b[200~abc").consumed, 6);
    EXPECT_EQ(decode_one("\x1b[201~").kind, InputKind::paste_end);
    EXPECT_TRUE(decode_one("\x1b[20", false).incomplete);
    EXPECT_EQ(decode_all("\x1b[202~"), (std::vector<int>{27, '[', '2', '0', '2', '~'}));
}

// Feeds the pasted bytes in the given pieces, as reads would deliver them, and gives the text
// up to the end marker and what follows it.
std::pair<std::string, std::string> paste_in_pieces(const std::vector<std::string>& pieces) {
    std::string pending, text, after;
    bool ended = false;
    for (std::size_t i = 0; i < pieces.size(); i++) {
        if (ended) {
            after += pieces[i];
            continue;
        }
        pending += pieces[i];
        for (;;) {
            std::span<const unsigned char> in(reinterpret_cast<const unsigned char*>(pending.data()), pending.size());
            PasteScan scan = scan_paste(in, i + 1 == pieces.size());
            text += pending.substr(0, scan.text);
            pending.erase(0, scan.consumed);
            if (scan.ended) {
                ended = true;
                after = pending;
                break;
            }
            if (scan.consumed == 0 || pending.empty()) break;
        }
    }
    if (!ended) text += pending;
    return {text, after};
}

TEST(KeyDecoder, PastedTextEndsAtTheEndMarkerWhereverTheReadsSplitIt) {
    using Pieces = std::vector<std::string>;
    struct PasteCase {
        Pieces pieces;
        std::string text, after;
    };
    const PasteCase cases[] = {
        {{"int x;\r\x1b[201~y"}, "int x;\r", "y"},
        // The end marker split at every place across two reads.
        {{"ab\x1b", "[201~c"}, "ab", "c"},
        {{"ab\x1b[", "201~c"}, "ab", "c"},
        {{"ab\x1b[20", "1~c"}, "ab", "c"},
        {{"ab\x1b[201", "~c"}, "ab", "c"},
        // Key sequences in the text are text; a start marker inside is dropped, not nested.
        {{"\x1b[A\x1bx\x1b[200~in\x1b[201~"}, "\x1b[A\x1bxin", ""},
        {{"a\x1b[20", "0~b\x1b[201~"}, "ab", ""},
        // Unterminated: when nothing more comes, what arrived is the text, a cut marker too.
        {{"partial", " text"}, "partial text", ""},
        {{"abc\x1b[20"}, "abc\x1b[20", ""},
    };
    for (const PasteCase& c : cases) {
        auto [text, after] = paste_in_pieces(c.pieces);
        EXPECT_EQ(text, c.text) << c.pieces[0];
        EXPECT_EQ(after, c.after) << c.pieces[0];
    }
}

} // namespace
