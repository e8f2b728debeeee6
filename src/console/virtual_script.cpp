// The key-script parser of the virtual terminal. A script is caret notation with escapes and
// braced names for the special keys; it becomes the list of events that the virtual terminal
// hands to the editor. Parsing never guesses: anything it cannot read is an error with the
// offset, so a mistyped script fails loudly instead of sending other keys.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>

#include "console/key_codes.h"
#include "console/virtual_terminal.h"

namespace {

// The cursor that the parse functions share. pos is the next unread byte of text; a function that
// succeeds leaves it just past what it read, and one that fails returns false with error already
// written. out and error belong to the caller, so whatever is pushed before a failure stays in the
// caller's list.
struct Parser {
    std::string_view text;
    std::size_t pos;
    std::vector<ScriptEvent>& out;
    std::string& error;

    // Quotes pos as it stands, so the place reported depends on whether the caller has moved it
    // yet. Returning false lets a caller fail and leave in one statement.
    bool fail(const char* why) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "key script, offset %zu: %s", pos, why);
        error = buf;
        return false;
    }
    // One event holds one 8-bit code, so a special key becomes two events in a row, which
    // term_read_keys puts back together in one read.
    void key(int c) { out.push_back({ScriptEvent::Kind::key, c, 0, {}, {}}); }
};

// Keeps the low five bits: ^A and ^a both give 1, ^[ gives 27 and ^@ gives 0. ^? is handled apart
// because the mask would turn it into 31.
bool parse_caret(Parser& p) {
    if (p.pos + 1 >= p.text.size()) return p.fail("'^' at the end");
    unsigned char c = p.text[p.pos + 1];
    if (c == '?') p.key(127);
    else if ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')) p.key(c & 0x1F);
    else return p.fail("'^' before a character that has no control form");
    p.pos += 2;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_escape(Parser& p) {
    if (p.pos + 1 >= p.text.size()) return p.fail("'\\' at the end");
    char c = p.text[p.pos + 1];
    // Moves past the backslash and letter first, so the hexadecimal digits are read at pos and a
    // bad digit is reported at the offset after \x.
    p.pos += 2;
    switch (c) {
    case 'r': p.key('\r'); return true;
    case 'n': p.key('\n'); return true;
    case 't': p.key('\t'); return true;
    case 'e': p.key(27); return true;
    case 's': p.key(' '); return true;
    case 'x': {
        // Both digits are required: \x41 gives 4 * 16 + 1 = 65, while \x4 at the end of the text
        // fails.
        int hi = p.pos < p.text.size() ? hex_digit(p.text[p.pos]) : -1;
        int lo = p.pos + 1 < p.text.size() ? hex_digit(p.text[p.pos + 1]) : -1;
        if (hi < 0 || lo < 0) return p.fail("'\\x' needs two hexadecimal digits");
        p.key(hi * 16 + lo);
        p.pos += 2;
        return true;
    }
    // Any other character stands for itself, which is how a script types a literal backslash,
    // caret or opening brace.
    default: p.key(static_cast<unsigned char>(c)); return true;
    }
}

// The whole of s must be a number: an empty string, trailing characters as in 12a, or a value too
// large for int all fail. A minus sign is accepted, so range checks are left to the caller.
bool parse_number(std::string_view s, int& value) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parse_special(Parser& p, std::string_view name) {
    KeyModifier mod = KeyModifier::none;
    // The length test keeps a two-character name from being read as a modifier with no key after
    // it.
    if (name.size() > 2 && name[1] == '-') {
        switch (name[0]) {
        case 'S': mod = KeyModifier::shift; break;
        case 'C': mod = KeyModifier::ctrl; break;
        case 'M': mod = KeyModifier::alt; break;
        default: return p.fail("unknown modifier (S-, C- or M-)");
        }
        name.remove_prefix(2);
    }
    // The index into special_key_names is also the SpecialKey value, so the table and the enum
    // must keep the same order.
    for (int k = 0; k < SPECIAL_KEY_COUNT; k++) {
        if (special_key_names[k] != name) continue;
        unsigned char codes[2];
        int n = encode_special_key(static_cast<SpecialKey>(k), mod, codes);
        for (int i = 0; i < n; i++) p.key(codes[i]);
        return true;
    }
    return p.fail("unknown key name");
}

// {paste}TEXT{/paste}: TEXT stands for itself but for the backslash escapes, so code with
// braces and carets pastes as written.
bool parse_paste(Parser& p, std::size_t open_end) {
    constexpr std::string_view end_tag = "{/paste}";
    // The end tag is searched for in the raw text, before escapes are decoded, so a backslash does
    // not hide it. To paste the tag itself, write its brace as \x7b.
    std::size_t end = p.text.find(end_tag, open_end);
    if (end == std::string_view::npos) return p.fail("{paste} without {/paste}");
    std::vector<ScriptEvent> keys;
    // The inner text is cut at the end tag, so an escape cannot read into the tag, but it still
    // starts at the script's beginning, so offsets in errors count from there.
    Parser inner{p.text.substr(0, end), open_end, keys, p.error};
    while (inner.pos < end) {
        if (inner.text[inner.pos] != '\\') {
            inner.key(static_cast<unsigned char>(inner.text[inner.pos++]));
        } else if (!parse_escape(inner)) {
            return false;
        }
    }
    ScriptEvent paste{ScriptEvent::Kind::paste, 0, 0, {}, {}};
    // The decoded codes are folded into one paste event, so the pasted text never appears among
    // the key events.
    for (const ScriptEvent& k : keys) paste.text += static_cast<char>(k.a);
    p.out.push_back(std::move(paste));
    p.pos = end + end_tag.size();
    return true;
}

// {mouse BUTTON ACTION ROW COL}: a report at the 0-based cell; BUTTON is left, middle, right,
// wheel-up, wheel-down or other, ACTION press, release or drag.
bool parse_mouse(Parser& p, std::string_view args) {
    constexpr std::string_view buttons[] = {"left", "middle", "right", "wheel-up", "wheel-down", "other"};
    constexpr std::string_view actions[] = {"press", "release", "drag"};
    std::vector<std::string_view> words;
    // Splits at every single space, so a doubled or trailing space yields an empty word and the
    // count is no longer 4.
    for (std::size_t at = 0; at <= args.size();) {
        std::size_t space = std::min(args.find(' ', at), args.size());
        words.push_back(args.substr(at, space - at));
        at = space + 1;
    }
    MouseReport m{};
    int found = 0;
    // found collects bit 1 for a known button and bit 2 for a known action. With any count but 4
    // it stays 0, and the test below stops before it touches words[2] or words[3]. Both name
    // tables must follow the order of their enums, since the index is cast.
    for (std::size_t i = 0; words.size() == 4 && i < std::size(buttons); i++)
        if (words[0] == buttons[i]) m.button = static_cast<MouseButton>(i), found |= 1;
    for (std::size_t i = 0; words.size() == 4 && i < std::size(actions); i++)
        if (words[1] == actions[i]) m.action = static_cast<MouseAction>(i), found |= 2;
    if (found != 3 || !parse_number(words[2], m.row) || !parse_number(words[3], m.col))
        return p.fail("{mouse BUTTON ACTION ROW COL} needs a button, an action and a cell");
    ScriptEvent e{ScriptEvent::Kind::mouse, 0, 0, {}, m};
    p.out.push_back(std::move(e));
    return true;
}

// {Name} {S-Name} {C-Name} {M-Name}, {#N} for 255 N, {wait}, {interrupt}, {size RxC},
// {after N}, {paste}, {mouse ...}.
bool parse_braced(Parser& p) {
    std::size_t close = p.text.find('}', p.pos);
    if (close == std::string_view::npos) return p.fail("'{' without '}'");
    std::string_view name = p.text.substr(p.pos + 1, close - p.pos - 1);
    bool ok = true;
    int a = 0, b = 0;
    // Returns early because parse_paste sets pos itself, past the end tag; the pasted text may
    // hold closing braces of its own.
    if (name == "paste") return parse_paste(p, close + 1);
    if (name.starts_with("mouse ")) {
        ok = parse_mouse(p, name.substr(6));
    } else if (name == "wait") {
        p.out.push_back({ScriptEvent::Kind::pause, 0, 0, {}, {}});
    } else if (name == "interrupt") {
        p.out.push_back({ScriptEvent::Kind::interrupt, 0, 0, {}, {}});
    } else if (name.starts_with("size ")) {
        std::string_view dims = name.substr(5);
        std::size_t x = dims.find('x');
        // {size 24x80} gives a = 24 and b = 80. These bounds matter because term_read_keys resizes
        // the grid to the event's numbers without checking them again.
        if (x == std::string_view::npos || !parse_number(dims.substr(0, x), a) ||
            !parse_number(dims.substr(x + 1), b) || a < 1 || b < 2 || a > 1000 || b > 1000)
            return p.fail("{size RxC} needs a row count from 1 and a column count from 2, to 1000");
        p.out.push_back({ScriptEvent::Kind::resize, a, b, {}, {}});
    } else if (name.starts_with("after ")) {
        if (!parse_number(name.substr(6), a) || a < 0)
            return p.fail("{after N} needs a byte count");
        // The count is compared with the bytes output since the last key was read, so {after 0} is
        // met at the first check that reaches it.
        p.out.push_back({ScriptEvent::Kind::arrival, a, 0, {}, {}});
    } else if (name.starts_with("#")) {
        if (!parse_number(name.substr(1), a) || a < 0 || a > 255)
            return p.fail("{#N} needs a code from 0 to 255");
        p.key(KEY_PREFIX);
        p.key(a);
    } else {
        ok = parse_special(p, name);
    }
    // Moved only after the handlers have run, so their errors give the offset of the opening
    // brace.
    p.pos = close + 1;
    return ok;
}

bool parse_script(Parser& p) {
    std::string_view text = p.text;
    while (p.pos < text.size()) {
        char c = text[p.pos];
        bool ok = true;
        if (c == '^') {
            ok = parse_caret(p);
        } else if (c == '\\') {
            ok = parse_escape(p);
        } else if (c == '{') {
            ok = parse_braced(p);
        } else if (text.substr(p.pos).starts_with("ESC")) {
            // "ESC x" reads as Escape then x: one space after the word only separates.
            p.key(27);
            // Only one space is swallowed: ESC followed by two spaces gives 27 and then a space
            // key.
            p.pos += 3;
            if (p.pos < text.size() && text[p.pos] == ' ') p.pos++;
        } else {
            // The cast keeps bytes above 127 positive, so a UTF-8 character becomes one key event
            // per byte.
            p.key(static_cast<unsigned char>(c));
            p.pos++;
        }
        if (!ok) return false;
    }
    return true;
}

} // namespace

// Appends to events without clearing it and writes error only on failure; after a false return,
// events may hold the part of the script that came before the fault.
bool parse_key_script(std::string_view text, std::vector<ScriptEvent>& events, std::string& error) {
    Parser p{text, 0, events, error};
    return parse_script(p);
}
