// The key decoder: the SS3 and CSI forms of xterm and its descendants (with xterm's modifier
// parameter), the rxvt forms, the Linux console's F1 to F5 (ESC [ [ A to E), and the CSI u and
// CSI 27;m;c~ forms of terminals that report modified characters. Every form is recognised
// whatever TERM says, because tmux, screen and ssh often pass another terminal's keys through.
// Anything that is not a known sequence gives ESC alone, so its other bytes reach the keymaps
// as plain characters. Beside the keys it knows the markers of a bracketed paste and the
// mouse reports of the SGR form (1006) and of the X10 form, which are never keys.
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

// On a terminal Backspace sends 127 itself, so the Delete key cannot be 127 as on the PC
// keyboard: it is the extended code named "Del".
constexpr unsigned char DELETE_KEY_CODE = 83;

DecodedKey special(int consumed, SpecialKey key, KeyModifier mod) {
    DecodedKey d{consumed, 0, {}, false};
    if (key == SpecialKey::Delete && mod == KeyModifier::none) {
        d.codes = {KEY_PREFIX, DELETE_KEY_CODE, 0, 0};
        d.count = 2;
        return d;
    }
    d.count = encode_special_key(key, mod, d.codes.data());
    return d;
}

DecodedKey marker(int consumed, InputKind kind) {
    DecodedKey d{consumed, 0, {}, false};
    d.kind = kind;
    return d;
}

// The button byte of a mouse report: the button in the low two bits (3: released, in the X10
// form), 4 Shift, 8 Alt (Meta), 16 Ctrl, 32 motion with a button held, 64 the wheel (whose
// low bits are up, down, left, right), 128 the extra buttons.
DecodedKey mouse_report(int consumed, int cb, int col, int row, bool release) {
    constexpr MouseButton buttons[] = {MouseButton::left, MouseButton::middle, MouseButton::right,
                                       MouseButton::other};
    constexpr MouseButton wheel[] = {MouseButton::wheel_up, MouseButton::wheel_down, MouseButton::other,
                                     MouseButton::other};
    MouseReport m{};
    int low = cb & 3;
    m.button = cb & 128 ? MouseButton::other : cb & 64 ? wheel[low] : buttons[low];
    bool x10_release = low == 3 && (cb & (32 | 64)) == 0;
    m.action = release || x10_release ? MouseAction::release : cb & 32 ? MouseAction::drag : MouseAction::press;
    m.shift = cb & 4;
    m.alt = cb & 8;
    m.ctrl = cb & 16;
    m.row = row > 0 ? row - 1 : 0;
    m.col = col > 0 ? col - 1 : 0;
    DecodedKey d = marker(consumed, InputKind::mouse);
    d.mouse = m;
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
    if (final == '~' && p.count == 1 && (first == 200 || first == 201))
        return marker(used, first == 200 ? InputKind::paste_start : InputKind::paste_end);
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

// The SGR report, ESC [ < button ; column ; row and M (pressed, moved) or m (released): its
// numbers have no limit, so it works past column 223.
DecodedKey decode_sgr_mouse(std::span<const unsigned char> in, bool at_end) {
    int value[3] = {0, 0, 0};
    int n = 0;
    for (std::size_t i = 3; i < in.size(); i++) {
        unsigned char c = in[i];
        if (c >= '0' && c <= '9') {
            if (value[n] < 100000) value[n] = value[n] * 10 + (c - '0');
        } else if (c == ';' && n < 2) {
            n++;
        } else if ((c == 'M' || c == 'm') && n == 2) {
            return mouse_report(static_cast<int>(i + 1), value[0], value[1], value[2], c == 'm');
        } else {
            return plain(ESC);
        }
    }
    return at_end ? plain(ESC) : need_more();
}

// ESC [ parameters (digits, ';', ':' sub-parameters, which are ignored) and a final byte.
DecodedKey decode_csi(std::span<const unsigned char> in, bool at_end) {
    if (in.size() < 3) return at_end ? plain(ESC) : need_more();
    if (in[2] == '<') return decode_sgr_mouse(in, at_end);
    if (in[2] == 'M') { // X10: three bytes of 32 + button, column, row
        if (in.size() < 6) return at_end ? plain(ESC) : need_more();
        return mouse_report(6, in[3] - 32, in[4] - 32, in[5] - 32, false);
    }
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

namespace {

constexpr unsigned char PASTE_END[] = {ESC, '[', '2', '0', '1', '~'};
constexpr unsigned char PASTE_START[] = {ESC, '[', '2', '0', '0', '~'};
constexpr std::size_t MARKER_SIZE = sizeof PASTE_END;

// How many bytes of the marker the input holds from at: all of them, or fewer when the input
// ends first; -1 when the bytes differ.
int marker_match(std::span<const unsigned char> in, std::size_t at, const unsigned char* marker) {
    std::size_t n = 0;
    for (; n < MARKER_SIZE && at + n < in.size(); n++)
        if (in[at + n] != marker[n]) return -1;
    return static_cast<int>(n);
}

} // namespace

PasteScan scan_paste(std::span<const unsigned char> input, bool at_end) {
    for (std::size_t i = 0; i < input.size(); i++) {
        if (input[i] != ESC) continue;
        int text = static_cast<int>(i);
        for (const unsigned char* m : {PASTE_END, PASTE_START}) {
            int n = marker_match(input, i, m);
            if (n == static_cast<int>(MARKER_SIZE)) return {text, text + n, m == PASTE_END};
            if (n >= 0 && !at_end) return {text, text, false}; // the marker may be cut short
        }
    }
    int all = static_cast<int>(input.size());
    return {all, all, false};
}
