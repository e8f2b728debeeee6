// The key decoder: the SS3 and CSI forms of xterm and its descendants (with xterm's modifier
// parameter), the rxvt forms, the Linux console's F1 to F5 (ESC [ [ A to E), and the CSI u and
// CSI 27;m;c~ forms of terminals that report modified characters. Every form is recognised
// whatever TERM says, because tmux, screen and ssh often pass another terminal's keys through.
// Anything that is not a known sequence gives ESC alone, so its other bytes reach the keymaps
// as plain characters.
#include "console/key_decoder.h"

#include "console/key_codes.h"

namespace {

constexpr unsigned char ESC = 27;

struct Params {
    int value[4] = {0, 0, 0, 0};
    int count = 0;
};

DecodedKey plain(unsigned char c) { return {1, 1, {c, 0, 0, 0}, false}; }
DecodedKey need_more() { return {0, 0, {}, true}; }

DecodedKey special(int consumed, SpecialKey key, KeyModifier mod) {
    DecodedKey d{consumed, 0, {}, false};
    d.count = encode_special_key(key, mod, d.codes.data());
    return d;
}

// xterm's parameter is 1 + a bit set (1 Shift, 2 Alt, 4 Ctrl, 8 Meta); the first modifier held
// in the order Shift, Ctrl, Alt decides, as the PC keyboard's codes do.
KeyModifier xterm_modifier(int param) {
    int bits = param > 1 ? param - 1 : 0;
    if (bits & 1) return KeyModifier::shift;
    if (bits & 4) return KeyModifier::ctrl;
    if (bits & (2 | 8)) return KeyModifier::alt;
    return KeyModifier::none;
}

// A character reported with modifiers (CSI u, CSI 27;m;c~): Ctrl makes its control code, Alt
// puts the Meta prefix ESC before it.
DecodedKey modified_char(int consumed, int c, int param) {
    int bits = param > 1 ? param - 1 : 0;
    if (c < 0 || c > 255) return plain(ESC);
    if (bits & 4) {
        if (c == ' ' || c == '@' || c == '2') c = 0;
        else if (c == '?') c = 127;
        else if ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')) c &= 0x1F;
    }
    DecodedKey d{consumed, 0, {}, false};
    if (bits & (2 | 8)) d.codes[d.count++] = ESC;
    d.codes[d.count++] = static_cast<unsigned char>(c);
    return d;
}

bool letter_key(unsigned char final, SpecialKey& key) {
    switch (final) {
    case 'A': key = SpecialKey::Up; return true;
    case 'B': key = SpecialKey::Down; return true;
    case 'C': key = SpecialKey::Right; return true;
    case 'D': key = SpecialKey::Left; return true;
    case 'H': key = SpecialKey::Home; return true;
    case 'F': key = SpecialKey::End; return true;
    case 'P': key = SpecialKey::F1; return true;
    case 'Q': key = SpecialKey::F2; return true;
    case 'R': key = SpecialKey::F3; return true;
    case 'S': key = SpecialKey::F4; return true;
    default: return false;
    }
}

bool tilde_key(int n, SpecialKey& key) {
    constexpr struct { int n; SpecialKey key; } table[] = {
        {1, SpecialKey::Home},   {2, SpecialKey::Insert}, {3, SpecialKey::Delete},
        {4, SpecialKey::End},    {5, SpecialKey::PgUp},   {6, SpecialKey::PgDn},
        {7, SpecialKey::Home},   {8, SpecialKey::End},    {11, SpecialKey::F1},
        {12, SpecialKey::F2},    {13, SpecialKey::F3},    {14, SpecialKey::F4},
        {15, SpecialKey::F5},    {17, SpecialKey::F6},    {18, SpecialKey::F7},
        {19, SpecialKey::F8},    {20, SpecialKey::F9},    {21, SpecialKey::F10},
        {23, SpecialKey::F11},   {24, SpecialKey::F12},
    };
    for (auto e : table)
        if (e.n == n) {
            key = e.key;
            return true;
        }
    return false;
}

// ESC O and one letter, optionally with a modifier digit between (ESC O 5 A).
DecodedKey decode_ss3(std::span<const unsigned char> in, bool at_end) {
    std::size_t i = 2;
    int param = 0;
    // The value stops growing where no modifier is, as the CSI parameters do.
    for (; i < in.size() && in[i] >= '0' && in[i] <= '9'; i++)
        if (param < 100000) param = param * 10 + (in[i] - '0');
    if (i >= in.size()) return at_end ? plain(ESC) : need_more();
    unsigned char final = in[i];
    int used = static_cast<int>(i + 1);
    SpecialKey key;
    if (letter_key(final, key)) return special(used, key, xterm_modifier(param));
    // rxvt: Ctrl with the arrows.
    if (final >= 'a' && final <= 'd') {
        constexpr SpecialKey arrows[] = {SpecialKey::Up, SpecialKey::Down, SpecialKey::Right, SpecialKey::Left};
        return special(used, arrows[final - 'a'], KeyModifier::ctrl);
    }
    // The keypad in application mode sends its characters this way.
    if (final == 'M') return {used, 1, {'\r', 0, 0, 0}, false};
    if (final >= 'j' && final <= 'y') return {used, 1, {static_cast<unsigned char>(final - 'j' + '*'), 0, 0, 0}, false};
    return plain(ESC);
}

DecodedKey decode_csi_final(int used, unsigned char final, const Params& p) {
    SpecialKey key;
    int first = p.count > 0 ? p.value[0] : 0;
    int second = p.count > 1 ? p.value[1] : 0;
    if (letter_key(final, key)) return special(used, key, xterm_modifier(second));
    if (final >= 'a' && final <= 'd') { // rxvt: Shift with the arrows
        constexpr SpecialKey arrows[] = {SpecialKey::Up, SpecialKey::Down, SpecialKey::Right, SpecialKey::Left};
        return special(used, arrows[final - 'a'], KeyModifier::shift);
    }
    // Back-tab: the PC keyboard gives Shift+Tab as the tab character itself.
    if (final == 'Z') return {used, 1, {'\t', 0, 0, 0}, false};
    if (final == 'u' && first > 0) return modified_char(used, first, second);
    if (final == '~' && first == 27 && p.count >= 3) return modified_char(used, p.value[2], second);
    KeyModifier rxvt = final == '$' || final == '@' ? KeyModifier::shift
                       : final == '^'               ? KeyModifier::ctrl
                                                    : KeyModifier::none;
    if ((final == '~' || rxvt != KeyModifier::none) && tilde_key(first, key))
        return special(used, key, final == '~' ? xterm_modifier(second) : rxvt);
    return plain(ESC);
}

// ESC [ parameters (digits, ';', ':' sub-parameters, which are ignored) and a final byte.
DecodedKey decode_csi(std::span<const unsigned char> in, bool at_end) {
    if (in.size() < 3) return at_end ? plain(ESC) : need_more();
    if (in[2] == '[') { // Linux console: F1 to F5
        if (in.size() < 4) return at_end ? plain(ESC) : need_more();
        if (in[3] >= 'A' && in[3] <= 'E')
            return special(4, static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + in[3] - 'A'), KeyModifier::none);
        return plain(ESC);
    }
    Params p;
    bool sub = false;
    for (std::size_t i = 2; i < in.size(); i++) {
        unsigned char c = in[i];
        if (c >= '0' && c <= '9') {
            if (p.count == 0) p.count = 1;
            if (!sub && p.count <= 4 && p.value[p.count - 1] < 100000)
                p.value[p.count - 1] = p.value[p.count - 1] * 10 + (c - '0');
        } else if (c == ';') {
            if (p.count == 0) p.count = 1;
            p.count++;
            sub = false;
            if (p.count > 4) return plain(ESC);
        } else if (c == ':') {
            sub = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            return decode_csi_final(static_cast<int>(i + 1), c, p);
        } else if (c == '$' && i > 2) { // rxvt's Shift form ends in '$', which is not a CSI final
            return decode_csi_final(static_cast<int>(i + 1), c, p);
        } else {
            return plain(ESC);
        }
    }
    return at_end ? plain(ESC) : need_more();
}

} // namespace

DecodedKey decode_key(std::span<const unsigned char> input, bool at_end) {
    unsigned char c = input[0];
    if (c != ESC) return plain(c);
    if (input.size() < 2) return at_end ? plain(ESC) : need_more();
    if (input[1] == '[') return decode_csi(input, at_end);
    if (input[1] == 'O') return decode_ss3(input, at_end);
    return plain(ESC);
}
