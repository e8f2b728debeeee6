// Key input from the console: records are read 256 at a time, taken one by one (a key with a
// repeat count stays current until the count is used up) and translated into key codes
// (windows_keys.cpp), which are handed out up to 20 at a time. Records are read in their wide
// form whatever the console's code page: a typed character becomes the bytes of the editor's
// text mode here, never the console's guess at them.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "console/terminal.h"
#include "console/windows_console.h"
#include "base/unwind.h"
#include "console/windows_keys.h"

namespace {

constexpr int RECORDS = 256;
constexpr int KEY_BATCH = 20;

std::array<INPUT_RECORD, RECORDS> records;
std::array<InputEvent, RECORDS> events;
std::size_t event_count, event_position;
std::array<unsigned char, KEY_BATCH> codes; // translated, not yet handed out
int code_start, code_end;
bool first_check = true;

// The byte of code in the single-byte page of the run; -1 when the page has none (a best fit
// would type another character than the one on the key).
int byte_in_page(std::uint32_t code) {
    const wchar_t wide = static_cast<wchar_t>(code);
    char byte;
    BOOL lost = FALSE;
    if (code > 0xFFFF || WideCharToMultiByte(pinned_code_page(), WC_NO_BEST_FIT_CHARS, &wide, 1,
                                             &byte, 1, nullptr, &lost) != 1 || lost)
        return -1;
    return static_cast<unsigned char>(byte);
}

TypedText typed_text = {false, byte_in_page, 0, 0};

static_assert(KEY_STATE_RIGHT_ALT == RIGHT_ALT_PRESSED && KEY_STATE_LEFT_ALT == LEFT_ALT_PRESSED &&
              KEY_STATE_RIGHT_CTRL == RIGHT_CTRL_PRESSED &&
              KEY_STATE_LEFT_CTRL == LEFT_CTRL_PRESSED && KEY_STATE_SHIFT == SHIFT_PRESSED);

InputEvent event_of(const INPUT_RECORD& r) {
    InputEvent e = {InputKind::other, {}, 0, 0};
    if (r.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        e.kind = InputKind::key;
        e.key = {k.bKeyDown != FALSE,
                 k.wRepeatCount,
                 k.wVirtualKeyCode,
                 k.wVirtualScanCode,
                 static_cast<std::uint16_t>(k.uChar.UnicodeChar),
                 k.dwControlKeyState};
    } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        e.kind = InputKind::window_size;
        e.columns = r.Event.WindowBufferSizeEvent.dwSize.X;
        e.rows = r.Event.WindowBufferSizeEvent.dwSize.Y;
    } else if (r.EventType == MOUSE_EVENT) {
        e.kind = InputKind::mouse;
    }
    return e;
}

// Reads the next records, waiting for at least one.
void read_records() {
    DWORD n = 0;
    BOOL ok;
    ok = ReadConsoleInputW(console_input, records.data(), RECORDS, &n);
    if (!ok) abort_command("ReadConsole failed (shouldn't happen)");
    for (DWORD i = 0; i < n; i++)
        events[i] = event_of(records[i]);
    event_count = n;
    event_position = 0;
}

} // namespace

TermInput term_read_keys(unsigned char* buffer, int size) {
    apply_text_mode(); // a `set utf-8` since the last read
    if (const TermInput e = take_console_event(); e.event != TermEvent::keys) return e;
    bool size_changed = false;
    if (code_start == code_end) {
        if (event_position == event_count) read_records();
        // The handler wakes the read with a record of its own.
        if (const TermInput e = take_console_event(); e.event != TermEvent::keys) return e;
        typed_text.utf8 = text_utf8;
        KeyBatch batch = take_key_codes(std::span(events.data(), event_count), event_position,
                                        typed_text, codes.data(), KEY_BATCH);
        if (typed_text.refused > 0) term_beep(1); // the page has no byte for what was typed
        typed_text.refused = 0;
        if (batch.size_changed) {
            maxpos = {static_cast<SHORT>(batch.new_columns), static_cast<SHORT>(batch.new_rows)};
            size_changed = true; // the keys of the batch come with the next read
        }
        code_start = 0;
        code_end = batch.stored;
    }
    if (size_changed) return {TermEvent::size_changed, 0, 0};
    const int n = std::min(size, code_end - code_start);
    std::memcpy(buffer, codes.data() + code_start, static_cast<std::size_t>(n));
    code_start += n;
    return {TermEvent::keys, n, 0};
}

// The console reports no paste and no mouse to the editor (its mouse events are consumed and
// ignored), so no report ever waits.
bool term_take_report(TermReport*) { return false; }

int term_input_available(int timeout_ms) {
    if (first_check) {
        first_check = false;
        return 0;
    }
    if (code_start < code_end || event_position < event_count || console_event_pending()) return 1;
    if (timeout_ms > 0) term_flush();
    for (;;) {
        const DWORD waited = WaitForSingleObject(console_input, static_cast<DWORD>(timeout_ms));
        if (console_event_pending()) return 1;
        if (waited != WAIT_OBJECT_0) return 0;
        INPUT_RECORD peeked[10];
        InputEvent looked[10];
        DWORD n = 0;
        if (!PeekConsoleInputW(console_input, peeked, 10, &n) || n == 0) return 0;
        for (DWORD i = 0; i < n; i++)
            looked[i] = event_of(peeked[i]);
        if (any_wakes_editor(std::span<const InputEvent>(looked, n))) return 1;
        // Only releases, focus and menu events are waiting: drop exactly those and wait again.
        if (!ReadConsoleInputW(console_input, peeked, n, &n)) return 0;
    }
}
