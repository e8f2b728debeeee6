// The Windows console's key events and input records as plain portable records, and their
// translation into the editor's key codes (plain characters as themselves, the PC special keys
// as 255 and one code byte, see key_codes.h). Pure functions with no console calls, so every
// build tests them; the Windows input layer copies each INPUT_RECORD into these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The fields of KEY_EVENT_RECORD as ReadConsoleInputW fills them.
struct KeyEventRecord {
    bool key_down;
    std::uint16_t repeat_count;
    std::uint16_t virtual_key;
    std::uint16_t scan_code;
    std::uint16_t character; // a UTF-16 unit; 0 when the key types none
    std::uint32_t control_state;
};

// How a typed character beyond ASCII becomes the editor's bytes: its UTF-8 form in the utf-8
// mode, else its one byte in the single-byte code page of the run (byte_of gives -1 when the
// page has none: the key is refused, never turned into another character). A character beyond
// U+FFFF comes as two records, its surrogate halves: the first waits in pending_high.
struct TypedText {
    bool utf8;
    int (*byte_of)(std::uint32_t code);
    std::uint16_t pending_high;
    int refused; // characters refused since the reader last looked
};

// The control-key state bits, with the console's values.
enum : std::uint32_t {
    KEY_STATE_RIGHT_ALT = 0x0001,
    KEY_STATE_LEFT_ALT = 0x0002,
    KEY_STATE_RIGHT_CTRL = 0x0004,
    KEY_STATE_LEFT_CTRL = 0x0008,
    KEY_STATE_SHIFT = 0x0010,
};

enum class InputKind : std::uint8_t { key, window_size, mouse, other };

// One console input record: a key event, a new buffer size (columns, rows), or an event that
// carries no key (mouse, focus, menu).
struct InputEvent {
    InputKind kind;
    KeyEventRecord key;
    std::int16_t columns, rows;
};

// The codes of one key press (one unit of its repeat count) at out (room for 4); gives how many.
// A key-up event and the modifier and lock keys alone give none.
int translate_key(const KeyEventRecord& key, TypedText& text, unsigned char* out);

// What one batch of taking codes from the records saw besides keys.
struct KeyBatch {
    int stored;        // codes stored in the buffer
    bool size_changed; // a window-size event was taken: new_columns x new_rows
    int new_columns, new_rows;
};

// Takes records from events[position] on, storing their codes in buffer (size bytes, at least
// 5): each key press as often as its repeat count says, the record staying current (its count
// going down) until the count is used up. Stops when the records are used up or, after a
// record, when size - 5 or more codes are stored, so a press never has to be split.
KeyBatch take_key_codes(std::span<InputEvent> events, std::size_t& position, TypedText& text,
                        unsigned char* buffer, int size);

// Whether any of the peeked records would wake the editor: a key press, a mouse event or a size
// change. Key releases, focus and menu events are dropped unread.
bool any_wakes_editor(std::span<const InputEvent> events);
