// Key input from the console: records are read 256 at a time, taken one by one (a key with a
// repeat count stays current until the count is used up) and translated into key codes
// (windows_keys.cpp), which are handed out up to 20 at a time. The editor's thread lets go of
// the buffer lock only while it waits on the console.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "console/terminal.h"
#include "console/windows_console.h"
#include "console/windows_core.h"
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
                 static_cast<std::uint8_t>(k.uChar.AsciiChar),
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
    {
        WaitingForInput waiting;
        ok = ReadConsoleInputA(console_input, records.data(), RECORDS, &n);
    }
    if (!ok) abort_command("ReadConsole failed (shouldn't happen)");
    for (DWORD i = 0; i < n; i++)
        events[i] = event_of(records[i]);
    event_count = n;
    event_position = 0;
}

} // namespace

TermInput term_read_keys(unsigned char* buffer, int size) {
    if (const TermInput e = take_console_event(); e.event != TermEvent::keys) return e;
    bool size_changed = false;
    if (code_start == code_end) {
        if (event_position == event_count) read_records();
        // The handler wakes the read with a record of its own.
        if (const TermInput e = take_console_event(); e.event != TermEvent::keys) return e;
        KeyBatch batch = take_key_codes(std::span(events.data(), event_count), event_position,
                                        codes.data(), KEY_BATCH);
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

int term_input_available(int timeout_ms) {
    if (first_check) {
        first_check = false;
        return 0;
    }
    if (code_start < code_end || event_position < event_count || interrupt_requested ||
        close_requested)
        return 1;
    if (timeout_ms > 0) term_flush();
    for (;;) {
        DWORD waited;
        {
            WaitingForInput waiting;
            waited = WaitForSingleObject(console_input, static_cast<DWORD>(timeout_ms));
        }
        if (interrupt_requested || close_requested) return 1;
        if (waited != WAIT_OBJECT_0) return 0;
        INPUT_RECORD peeked[10];
        InputEvent looked[10];
        DWORD n = 0;
        if (!PeekConsoleInputA(console_input, peeked, 10, &n) || n == 0) return 0;
        for (DWORD i = 0; i < n; i++)
            looked[i] = event_of(peeked[i]);
        if (any_wakes_editor(std::span<const InputEvent>(looked, n))) return 1;
        // Only releases, focus and menu events are waiting: drop exactly those and wait again.
        if (!ReadConsoleInputA(console_input, peeked, n, &n)) return 0;
    }
}
