// Key translation of the Windows console: a key event with a character gives the character's
// bytes (or 255 and the scan code with Alt), one without gives its special-key code by virtual
// key. The
// records are the console's own, so the virtual-key numbers below are the console's too.
#include "console/windows_keys.h"

#include "base/utf8.h"
#include "console/key_codes.h"

namespace {

enum VirtualKey : std::uint16_t {
    VK_CLEAR = 0x0C, // keypad 5 with Num Lock off
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_0 = 0x30, VK_2 = 0x32, VK_9 = 0x39, VK_C = 0x43,
    VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0, VK_RMENU = 0xA5, // the left and right forms of Shift, Ctrl and Alt
};

struct Modifiers {
    bool shift, ctrl, alt;
};

Modifiers modifiers_of(std::uint32_t state) {
    return {(state & KEY_STATE_SHIFT) != 0,
            (state & (KEY_STATE_LEFT_CTRL | KEY_STATE_RIGHT_CTRL)) != 0,
            (state & (KEY_STATE_LEFT_ALT | KEY_STATE_RIGHT_ALT)) != 0};
}

int two(unsigned char* out, int code) {
    out[0] = KEY_PREFIX;
    out[1] = static_cast<unsigned char>(code);
    return 2;
}

int one(unsigned char* out, int code) {
    out[0] = static_cast<unsigned char>(code);
    return 1;
}

// The scan codes 2 to 13 are the top row's 1 to 0, "-" and "=": with Alt they leave the codes
// that Alt with a letter would give free.
int alt_code(std::uint16_t scan) {
    int s = scan & 0xFF;
    return s >= 2 && s <= 13 ? s + 118 : s;
}

// The console reports AltGr as the right Alt together with a Ctrl key. The character it types
// is text ("@", "[", "{", "\\" and "|" on many layouts), not an Alt combination; a control
// character with both held is Ctrl+Alt and keeps its Alt code.
bool typed_with_altgr(const KeyEventRecord& key) {
    const std::uint32_t altgr = KEY_STATE_RIGHT_ALT | KEY_STATE_LEFT_CTRL;
    return (key.control_state & altgr) == altgr && key.character >= 32 && key.character != 127;
}

bool high_surrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool low_surrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The bytes of the character a key typed. A lone surrogate half is no character.
int typed_bytes(std::uint16_t unit, TypedText& text, unsigned char* out) {
    const std::uint16_t high = text.pending_high;
    text.pending_high = 0;
    if (unit < 0x80) return one(out, unit);
    if (high_surrogate(unit)) {
        text.pending_high = unit;
        return 0;
    }
    std::uint32_t code = unit;
    if (low_surrogate(unit)) {
        if (high == 0) return 0;
        code = 0x10000 + ((high - 0xD800u) << 10) + (unit - 0xDC00u);
    }
    if (text.utf8) return utf8_encode(static_cast<int>(code), reinterpret_cast<char*>(out));
    const int byte = text.byte_of(code);
    if (byte < 0) {
        text.refused++;
        return 0;
    }
    return one(out, byte);
}

int translate_character(const KeyEventRecord& key, Modifiers m, TypedText& text,
                        unsigned char* out) {
    if (typed_with_altgr(key)) return typed_bytes(key.character, text, out);
    if (m.ctrl && key.character == ' ') return one(out, 0);
    if (m.alt) return two(out, alt_code(key.scan_code));
    return typed_bytes(key.character, text, out);
}

// The keys of the special-key table, by virtual key; count when the key is not one of them.
SpecialKey special_key_of(std::uint16_t vk) {
    switch (vk) {
    case VK_HOME: return SpecialKey::Home;
    case VK_UP: return SpecialKey::Up;
    case VK_PRIOR: return SpecialKey::PgUp;
    case VK_LEFT: return SpecialKey::Left;
    case VK_RIGHT: return SpecialKey::Right;
    case VK_END: return SpecialKey::End;
    case VK_DOWN: return SpecialKey::Down;
    case VK_NEXT: return SpecialKey::PgDn;
    case VK_INSERT: return SpecialKey::Insert;
    case VK_DELETE: return SpecialKey::Delete;
    default:
        if (vk < VK_F1 || vk > VK_F12) return SpecialKey::count;
        return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + vk - VK_F1);
    }
}

bool is_modifier_or_lock(std::uint16_t vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL ||
           vk == VK_NUMLOCK || vk == VK_SCROLL || (vk >= VK_LSHIFT && vk <= VK_RMENU);
}

// The keys without a character that are not in the special-key table.
int translate_other_key(const KeyEventRecord& key, Modifiers m, unsigned char* out) {
    const std::uint16_t vk = key.virtual_key;
    const int scan = key.scan_code & 0xFF;
    switch (vk) {
    case VK_ESCAPE: return m.alt ? two(out, scan) : one(out, 27);
    case VK_SNAPSHOT: return two(out, 114);
    case VK_C: return m.ctrl ? one(out, 3) : two(out, scan);
    case VK_CLEAR: return two(out, 143);
    case VK_MULTIPLY: return two(out, m.alt ? 55 : 150);
    case VK_DIVIDE: return two(out, m.alt ? 164 : 149);
    case VK_ADD: return two(out, m.alt ? (m.shift ? 178 : 78) : 144);
    case VK_SUBTRACT: return two(out, m.alt ? (m.shift ? 174 : 74) : 142);
    default: break;
    }
    // Ctrl+@ is the NUL key of terminals; the console reports it on the 2 key without a
    // character (a NUL typed through a terminal arrives this way too).
    if (vk == VK_2 && m.ctrl && m.shift) return one(out, 0);
    if (vk >= VK_0 && vk <= VK_9) return two(out, scan + 118);
    // A record that names no key at all (a sequence the console could not map) is no key.
    if (vk == 0 && scan == 0) return 0;
    return two(out, scan);
}

} // namespace

int translate_key(const KeyEventRecord& key, TypedText& text, unsigned char* out) {
    if (!key.key_down) return 0;
    const Modifiers m = modifiers_of(key.control_state);
    if (key.character != 0) return translate_character(key, m, text, out);
    if (is_modifier_or_lock(key.virtual_key)) return 0;
    const SpecialKey special = special_key_of(key.virtual_key);
    if (special == SpecialKey::count) return translate_other_key(key, m, out);
    // The first modifier held decides, in the order Shift, Ctrl, Alt.
    const KeyModifier mod = m.shift  ? KeyModifier::shift
                            : m.ctrl ? KeyModifier::ctrl
                            : m.alt  ? KeyModifier::alt
                                     : KeyModifier::none;
    return encode_special_key(special, mod, out);
}

KeyBatch take_key_codes(std::span<InputEvent> events, std::size_t& position, TypedText& text,
                        unsigned char* buffer, int size) {
    KeyBatch batch = {0, false, 0, 0};
    while (position < events.size() && batch.stored < size - 5) {
        InputEvent& e = events[position];
        if (e.kind == InputKind::window_size) {
            batch.size_changed = true;
            batch.new_columns = e.columns;
            batch.new_rows = e.rows;
        } else if (e.kind == InputKind::key && e.key.key_down && e.key.repeat_count > 0) {
            batch.stored += translate_key(e.key, text, buffer + batch.stored);
            if (--e.key.repeat_count > 0) continue; // the record stays current
        }
        ++position;
    }
    return batch;
}

bool any_wakes_editor(std::span<const InputEvent> events) {
    for (const InputEvent& e : events) {
        if (e.kind == InputKind::mouse || e.kind == InputKind::window_size) return true;
        if (e.kind == InputKind::key && e.key.key_down) return true;
    }
    return false;
}
