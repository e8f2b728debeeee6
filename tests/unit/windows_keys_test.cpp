// Console key events to key codes: a table of records as the console (and Wine's console,
// whose records were measured) reports them, and the repeat counts and batching of the reader.
#include <gtest/gtest.h>

#include <vector>

#include "console/windows_keys.h"

namespace {

// Short names for the state bits, so that table rows can combine them with |. Left and right are
// kept apart because the side matters: right Alt with left Ctrl and '@' is text and gives '@',
// while left Alt with right Ctrl and 'x' counts as Alt and gives 255, 45.
constexpr std::uint32_t SHIFT = KEY_STATE_SHIFT, LCTRL = KEY_STATE_LEFT_CTRL,
                        RCTRL = KEY_STATE_RIGHT_CTRL, LALT = KEY_STATE_LEFT_ALT,
                        RALT = KEY_STATE_RIGHT_ALT;

KeyEventRecord down(std::uint16_t vk, std::uint16_t scan, std::uint16_t c, std::uint32_t state = 0,
                    std::uint16_t repeat = 1) {
    return {true, repeat, vk, scan, c, state};
}

// A few characters of code page 437.
int cp437_byte(std::uint32_t code) {
    switch (code) {
    case 0xE9: return 0x82; // é
    case 0xFC: return 0x81; // ü
    default: return -1;
    }
}

TypedText single_byte() { return {false, cp437_byte, 0, 0}; }
TypedText utf8() { return {true, cp437_byte, 0, 0}; }

std::vector<int> codes_of(const KeyEventRecord& key, TypedText& text) {
    unsigned char out[4];
    const int n = translate_key(key, text, out);
    return std::vector<int>(out, out + n);
}

std::vector<int> codes_of(const KeyEventRecord& key) {
    TypedText text = single_byte();
    return codes_of(key, text);
}

// One table row: the label printed on failure, the record, and the codes expected for a single
// press, empty when the key is ignored.
struct Case {
    const char* what;
    KeyEventRecord key;
    std::vector<int> codes;
};

// The character, virtual key, scan code and state together decide the codes, so rows often differ
// in just one of them. Ctrl+2 and Ctrl+Shift+2 both carry character 0, yet the first gives 255 and
// 3 + 118 = 121, the second a NUL. Ctrl+C gives 3 even without a character, while the same key
// with Alt instead gives 255 and its scan code 0x2E.
TEST(WindowsKeys, RecordsGiveThePcCodes) {
    const Case cases[] = {
        {"a", down(0x41, 0x1E, 'a'), {'a'}},
        {"Z", down(0x5A, 0x2C, 'Z', SHIFT), {'Z'}},
        {"Enter", down(0x0D, 0x1C, 13), {13}},
        {"C-j", down(0x0D, 0x1C, 10, LCTRL), {10}},
        {"Shift+Tab", down(0x09, 0x0F, 9, SHIFT), {9}},
        {"C-h", down(0x48, 0x23, 8, LCTRL), {8}},
        {"C-x", down(0x58, 0x2D, 0x18, LCTRL), {0x18}},
        {"C-_", down(0xBD, 0x0C, 0x1F, LCTRL | SHIFT), {0x1F}},
        {"Ctrl+Space", down(0x20, 0x39, ' ', LCTRL), {0}},
        {"Ctrl+@, and Ctrl+Space through a terminal (NUL)",
         down(0x32, 0x03, 0, LCTRL | SHIFT),
         {0}},
        {"Ctrl+2", down(0x32, 0x03, 0, LCTRL), {255, 121}},
        {"Ctrl+C", down(0x43, 0x2E, 3, LCTRL), {3}},
        {"Ctrl+C without a character", down(0x43, 0x2E, 0, LCTRL), {3}},
        {"C without Ctrl and character", down(0x43, 0x2E, 0, LALT), {255, 0x2E}},
        // Alt with a character gives the scan code, the top row's shifted by 118.
        {"Alt+X", down(0x58, 0x2D, 'x', LALT), {255, 45}},
        {"Alt+Shift+X", down(0x58, 0x2D, 'X', LALT | SHIFT), {255, 45}},
        {"Alt+1", down(0x31, 0x02, '1', LALT), {255, 120}},
        {"Alt+=", down(0xBB, 0x0D, '=', LALT), {255, 131}},
        {"Ctrl+Alt+A", down(0x41, 0x1E, 1, LCTRL | LALT), {255, 30}},
        {"Alt+Enter", down(0x0D, 0x1C, 13, LALT), {255, 28}},
        {"Alt+Backspace", down(0x08, 0x0E, 0x7F, LCTRL | LALT), {255, 14}},
        // AltGr is the right Alt with Ctrl: its characters are text. The right Alt alone is
        // still Alt, and so is Ctrl with the right Alt for a control character.
        {"AltGr+Q (@)", down(0x51, 0x10, '@', RALT | LCTRL), {'@'}},
        {"AltGr+8 ([)", down(0x38, 0x09, '[', RALT | LCTRL), {'['}},
        {"AltGr with Shift (|)", down(0xE2, 0x56, '|', RALT | LCTRL | SHIFT), {'|'}},
        {"right Alt+X", down(0x58, 0x2D, 'x', RALT), {255, 45}},
        {"right Ctrl+left Alt+X", down(0x58, 0x2D, 'x', RCTRL | LALT), {255, 45}},
        {"right Alt+Ctrl+A", down(0x41, 0x1E, 1, RALT | LCTRL), {255, 30}},
        // The special keys by virtual key, the first of Shift, Ctrl, Alt deciding.
        {"Home", down(0x24, 0x47, 0), {255, 71}},
        {"Ctrl+Home", down(0x24, 0x47, 0, LCTRL), {255, 119}},
        {"Shift+Home", down(0x24, 0x47, 0, SHIFT), {255, 171}},
        {"Shift+Up", down(0x26, 0x48, 0, SHIFT), {255, 172}},
        {"Alt+Up", down(0x26, 0x48, 0, LALT), {255, 152}},
        {"Ctrl+Shift+Left", down(0x25, 0x4B, 0, LCTRL | SHIFT), {255, 175}},
        {"PgDn", down(0x22, 0x51, 0), {255, 81}},
        {"Insert", down(0x2D, 0x52, 0), {255, 82}},
        {"Delete", down(0x2E, 0x53, 0), {127}},
        {"Shift+Delete", down(0x2E, 0x53, 0, SHIFT), {255, 183}},
        {"F1", down(0x70, 0x3B, 0), {255, 59}},
        {"Shift+F1", down(0x70, 0x3B, 0, SHIFT), {255, 84}},
        {"Ctrl+F1", down(0x70, 0x3B, 0, LCTRL), {255, 94}},
        {"Alt+F10", down(0x79, 0x44, 0, LALT), {255, 113}},
        {"F11", down(0x7A, 0x57, 0), {255, 133}},
        {"F12", down(0x7B, 0x58, 0), {255, 134}},
        {"Alt+F12", down(0x7B, 0x58, 0, LALT), {255, 140}},
        // The other keys without a character.
        {"Escape (no character)", down(0x1B, 0x01, 0), {27}},
        {"Alt+Escape", down(0x1B, 0x01, 0, LALT), {255, 1}},
        {"Print Screen", down(0x2C, 0x37, 0), {255, 114}},
        {"Ctrl+1", down(0x31, 0x02, 0, LCTRL), {255, 120}},
        {"keypad 5", down(0x0C, 0x4C, 0), {255, 143}},
        {"keypad *", down(0x6A, 0x37, 0), {255, 150}},
        {"Alt+keypad *", down(0x6A, 0x37, 0, LALT), {255, 55}},
        {"Alt+keypad /", down(0x6F, 0x35, 0, LALT), {255, 164}},
        {"keypad +", down(0x6B, 0x4E, 0), {255, 144}},
        {"Alt+Shift+keypad +", down(0x6B, 0x4E, 0, LALT | SHIFT), {255, 178}},
        {"Alt+keypad -", down(0x6D, 0x4A, 0, LALT), {255, 74}},
        {"Alt+Shift+keypad -", down(0x6D, 0x4A, 0, LALT | SHIFT), {255, 174}},
        {"keypad -", down(0x6D, 0x4A, 0), {255, 142}},
        {"another key", down(0x5B, 0x5B, 0), {255, 0x5B}},
        // Keys that give nothing: modifiers, locks, releases, and a record naming no key
        // (tmux's Home as Wine 8 maps it).
        {"Shift", down(0x10, 0x2A, 0, SHIFT), {}},
        {"Alt", down(0x12, 0x38, 0, LALT), {}},
        {"Caps Lock", down(0x14, 0x3A, 0), {}},
        {"a released", {false, 1, 0x41, 0x1E, 'a', 0}, {}},
        {"no key", down(0, 0, 0), {}},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every row that differs, each by its
    // label.
    for (const Case& c : cases)
        EXPECT_EQ(codes_of(c.key), c.codes) << c.what;
}

// Characters beyond ASCII come as UTF-16 and leave as the mode's bytes: UTF-8, or the one byte
// of the single-byte page, the key refused (counted, no other character) when the page has none.
// AltGr's characters are text in both.
TEST(WindowsKeys, CharactersBeyondAsciiInEitherMode) {
    const struct {
        const char* what;
        KeyEventRecord key;
        std::vector<int> in_utf8, in_437;
    } cases[] = {
        {"e acute", down(0, 0, 0xE9), {0xC3, 0xA9}, {0x82}},
        {"euro", down(0, 0, 0x20AC), {0xE2, 0x82, 0xAC}, {}},
        {"han", down(0, 0, 0x6F22), {0xE6, 0xBC, 0xA2}, {}},
        {"AltGr+E (euro)", down(0x45, 0x12, 0x20AC, RALT | LCTRL), {0xE2, 0x82, 0xAC}, {}},
        {"AltGr+2 (superscript two)", down(0x32, 0x03, 0xB2, RALT | LCTRL), {0xC2, 0xB2}, {}},
        {"AltGr+u umlaut", down(0x55, 0x16, 0xFC, RALT | LCTRL), {0xC3, 0xBC}, {0x81}},
        {"Alt+e acute is Alt", down(0x45, 0x12, 0xE9, LALT), {255, 0x12}, {255, 0x12}},
    };
    for (const auto& c : cases) {
        TypedText on = utf8(), off = single_byte();
        EXPECT_EQ(codes_of(c.key, on), c.in_utf8) << c.what;
        EXPECT_EQ(codes_of(c.key, off), c.in_437) << c.what;
        EXPECT_EQ(off.refused, c.in_437.empty() ? 1 : 0) << c.what;
    }
}

TEST(WindowsKeys, SurrogateHalvesMakeOneCharacter) {
    TypedText text = utf8();
    EXPECT_EQ(codes_of(down(0, 0, 0xD83D), text), std::vector<int>{});
    EXPECT_EQ(codes_of(down(0, 0, 0xDE00), text), (std::vector<int>{0xF0, 0x9F, 0x98, 0x80}));
    // A lone half is no character, and a pending one does not join a later key.
    EXPECT_EQ(codes_of(down(0, 0, 0xDE00), text), std::vector<int>{});
    EXPECT_EQ(codes_of(down(0, 0, 0xD83D), text), std::vector<int>{});
    EXPECT_EQ(codes_of(down(0x41, 0x1E, 'a'), text), std::vector<int>{'a'});
    EXPECT_EQ(codes_of(down(0, 0, 0xDE00), text), std::vector<int>{});
}

// Wraps a key record as console input. The two zeros are the columns and rows, which carry a value
// in window_size events.
InputEvent key_event(KeyEventRecord key) {
    return {InputKind::key, key, 0, 0};
}
// Makes an event without key data, for mouse input as well as for the kind called other.
InputEvent other(InputKind kind) {
    return {kind, {}, 0, 0};
}

TEST(WindowsKeys, RepeatCountsSizeEventsAndRecordsWithoutKeys) {
    std::vector<InputEvent> events = {
        other(InputKind::other),                   // focus
        key_event({false, 1, 0x41, 0x1E, 'a', 0}), // a release
        key_event(down(0x41, 0x1E, 'a', 0, 3)),
        other(InputKind::mouse),
        {InputKind::window_size, {}, 100, 30},
        key_event(down(0x26, 0x48, 0)),
    };
    std::size_t position = 0;
    unsigned char buffer[20];
    TypedText text = single_byte();
    KeyBatch batch = take_key_codes(events, position, text, buffer, sizeof buffer);
    EXPECT_EQ(std::vector<int>(buffer, buffer + batch.stored),
              (std::vector<int>{'a', 'a', 'a', 255, 72}));
    EXPECT_EQ(position, events.size());
    EXPECT_TRUE(batch.size_changed);
    EXPECT_EQ(batch.new_columns, 100);
    EXPECT_EQ(batch.new_rows, 30);

    // Records without keys give no codes at all.
    std::vector<InputEvent> quiet = {other(InputKind::other),
                                     key_event({false, 1, 0x41, 0x1E, 'a', 0})};
    position = 0;
    EXPECT_EQ(take_key_codes(quiet, position, text, buffer, sizeof buffer).stored, 0);
    EXPECT_EQ(position, quiet.size());
}

TEST(WindowsKeys, ABatchStopsBeforeItCouldOverflowAndTheRecordStaysCurrent) {
    std::vector<InputEvent> events = {key_event(down(0x26, 0x48, 0, 0, 12)),
                                      key_event(down(0x41, 0x1E, 'b'))};
    std::size_t position = 0;
    unsigned char buffer[20];
    TypedText text = single_byte();
    // Codes are stored while fewer than 20 - 5 are: eight presses of Up, 16 codes.
    KeyBatch first = take_key_codes(events, position, text, buffer, sizeof buffer);
    EXPECT_EQ(first.stored, 16);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(events[0].key.repeat_count, 4);
    KeyBatch second = take_key_codes(events, position, text, buffer, sizeof buffer);
    EXPECT_EQ(second.stored, 9);
    EXPECT_EQ(buffer[8], 'b');
    EXPECT_EQ(position, events.size());
}

// The idle events alone must not wake the editor. Each waking event is then put behind a fresh
// copy of them, so the check has to look at the whole queue and not just at its first record.
TEST(WindowsKeys, OnlyKeyPressesMouseAndSizeEventsWakeTheEditor) {
    const std::vector<InputEvent> idle = {other(InputKind::other),
                                          key_event({false, 1, 0x41, 0x1E, 'a', 0})};
    EXPECT_FALSE(any_wakes_editor(idle));
    for (InputEvent wakes : {key_event(down(0x41, 0x1E, 'a')), other(InputKind::mouse),
                             InputEvent{InputKind::window_size, {}, 80, 25}}) {
        std::vector<InputEvent> events = idle;
        events.push_back(wakes);
        EXPECT_TRUE(any_wakes_editor(events));
    }
}

} // namespace
