// The layers through which every command reads keys: the rest of a start-up file line, a
// pushed-back key, the running macros, then the terminal in batches of up to 20 key codes.
// Only keys from the terminal are recorded for a keyboard macro being defined, so a key is
// never recorded twice however often it is pushed back and read again. The terminal's events
// (a paste, a mouse report) are acted on where a command is read; a paste is turned into keys
// only for a command that takes it as typed (quoted-insert, incremental search).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/keys.h"

#include "base/argument.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "engine/keymap.h"
#include "engine/loop.h"
#include "engine/terminal_events.h"
#include "console/terminal.h"
#include "display/colouring.h"
#include "display/message.h"
#include "display/mouse.h"
#include "display/redisplay.h"
#include "engine/macro.h"
#include "engine/ask.h"
#include "system/background_writer.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"

int key_record[KEY_RECORD_SIZE];
int key_record_count;
bool echo_shown;
bool echo_names_command;

bool (*paste_hook)(std::string_view pasted) = nullptr;
bool (*idle_work_hook)(bool keys_waiting) = nullptr;
bool (*layout_wanted_hook)() = nullptr;
void (*visited_files_hook)(bool keys_waiting) = nullptr;

std::string paste_text_for_buffer(std::string_view pasted, bool line_breaks) {
    std::string text;
    text.reserve(pasted.size());
    for (std::size_t i = 0; i < pasted.size(); i++) {
        char c = pasted[i];
        if (c == '\0') continue;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') i++;
            if (line_breaks) text += '\n';
            continue;
        }
        text += c;
    }
    return text;
}

namespace {

constexpr int TYPEAHEAD_SIZE = 20;
constexpr int ECHO_SIZE = 100;
constexpr int ECHO_DELAY_MS = 1000;

int pushed_key = -1;
int unread_raw = -1;
unsigned char typeahead[TYPEAHEAD_SIZE];
int typeahead_count;
int typeahead_position;
// Set while run_queued_keys runs: the terminal is not to be touched.
bool console_barred;
// What the reader of a key does with a paste or a mouse report that comes instead: a reader of
// command keys runs it as a command of its own; a command reading a key of its own refuses a
// paste, or takes its first character as the key (quoted-insert), or types it as quoted keys
// (incremental search, into paste_room bytes). Set by the reader until read_key takes it for
// its one read from the terminal: only that read acts on events, not one made while
// redisplaying on the way.
enum class EventUse : std::uint8_t { refuse, command, first_character, typing };
EventUse event_use = EventUse::refuse;
int paste_room;
// The keys a paste types, read through pending_input_string.
std::string pasted_keys;

constexpr int CTRL_Q = 17;
constexpr int CTRL_J = 10;

// A paste recorded for a keyboard macro: each character after quoted-insert's key, so that the
// replay inserts the same text, again without auto-indent, fill or abbreviations. 255 takes
// the character after it as its second code, as quoted-insert reads a PC key.
void record_paste(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        record_key(CTRL_Q);
        record_key(c == '\n' ? CTRL_J : c);
        if (c == 255 && i + 1 < text.size()) record_key(static_cast<unsigned char>(text[++i]));
    }
}

// A paste typed into incremental search: each character after ^Q, which it adds whatever it
// is, and only those that fit in paste_room bytes; what does not fit is dropped with the
// bell, as a full string refuses a typed character. The keys are recorded for a keyboard
// macro being defined, so that its replay types the same.
void type_paste(std::string_view pasted) {
    const std::string text = paste_text_for_buffer(pasted, false);
    pasted_keys.clear();
    for (int i = 0, n; text[i] != '\0'; i += n) {
        n = char_length(text.c_str(), i);
        if (i + n > paste_room) {
            ring_bell();
            break;
        }
        pasted_keys += static_cast<char>(CTRL_Q);
        pasted_keys.append(text, i, n);
    }
    if (macro_defining && !macro_input_suspended)
        for (char c : pasted_keys) record_key(static_cast<unsigned char>(c));
    if (!pasted_keys.empty()) pending_input_string = pasted_keys.c_str();
}

// The paste's first character becomes the typeahead, as if it had been typed; false when the
// paste holds none.
bool type_first_character(std::string_view pasted) {
    const std::string text = paste_text_for_buffer(pasted, true);
    if (text.empty()) return false;
    typeahead_count = char_length(text.c_str(), 0);
    std::memcpy(typeahead, text.data(), typeahead_count);
    typeahead_position = 0;
    return true;
}

// A question or a prefix key wants a key: text pasted there is no answer, and running it as
// keys could answer for the user. Said after what the message line shows (the question).
void refuse_paste() {
    constexpr const char* REFUSED = "[Paste ignored: type a key]";
    ring_bell();
    const std::size_t length = std::strlen(message_text), n = std::strlen(REFUSED);
    if (length < n || std::strcmp(message_text + length - n, REFUSED) != 0) append_message(REFUSED);
}

// One event from the terminal; true when it was a command of its own, or a paste typed as
// keys for the reader to read.
bool run_terminal_event(const TermReport& event, EventUse use) {
    if (event.kind == TermReport::Kind::mouse) {
        if (use != EventUse::command || minibuffer_active) return false;
        this_cmd = CMD_OTHER;
        handle_mouse_report(event.mouse);
        return true;
    }
    switch (use) {
    case EventUse::command: break;
    case EventUse::typing: type_paste(event.text); return true;
    case EventUse::first_character:
        if (!type_first_character(event.text)) ring_bell();
        return false;
    case EventUse::refuse: refuse_paste(); return false;
    }
    // Recorded once it went in, so a refused paste is not replayed.
    if (paste_hook(event.text) && macro_defining && !macro_input_suspended)
        record_paste(paste_text_for_buffer(event.text, !minibuffer_active));
    return true;
}

void record(int key) {
    if (key_record_count < KEY_RECORD_SIZE) key_record[key_record_count++] = key;
}

// A key ends what a search showed of its match.
int take(int key, bool recorded) {
    clear_shown_matches();
    last_key = key;
    if (recorded) record(key);
    return key;
}

void show_echo() {
    char keys[ECHO_SIZE] = "";
    int n = 0;
    for (int i = 0; i < key_record_count && n < ECHO_SIZE - 1; i++)
        n += format_message(keys + n, ECHO_SIZE - n, "%p ", key_record[i]);
    if (echo_names_command)
        post_message_now(": %f %s", keys);
    else
        post_message_now("%s", keys);
    cursor_in_message_line = true;
    message_cursor = byte_length(message_text);
}

// The recovery file's refresh through idle_work_hook (may_defer as recovery_sync takes it);
// true when it was done. A refresh that fails (no room for the line store, no recovery file)
// waits for as many changes again, and for one at least: tried at once, the command it
// abandons would bring the loop straight back here, and no key would ever be read again.
bool refresh_recovery(bool may_defer) {
    try {
        if (!idle_work_hook(may_defer)) return false;
        modification_count = 0;
        return true;
    } catch (const Unwind&) {
        modification_count = sync_frequency > 0 ? 0 : -1;
        throw;
    }
}

// A pause in the typing: after sync-idle seconds without a key, the changes the recovery file
// does not hold yet go there, so a session killed during the pause loses none of them. Only
// while the background writer is still at a rewrite is the refresh put off, since the key that
// ends the pause would wait for the writer with it; it is looked at again shortly. A refresh
// that must lay the file out whole (the first after a buffer becomes modified) is made at the
// first moment no key waits instead: the refreshes after it cost what changed, and the key that
// would otherwise make it (a million lines: a millisecond or more) is not kept waiting.
void refresh_recovery_when_idle() {
    constexpr std::int32_t LONGEST_WAIT_S = INT_MAX / 1000;
    constexpr int WRITER_POLL_MS = 100;
    if (sync_idle > 0 && modification_count > 0 && layout_wanted_hook && layout_wanted_hook() &&
        !background_busy() && !term_input_available(0))
        refresh_recovery(false);
    int wait_ms = std::min(sync_idle, LONGEST_WAIT_S) * 1000;
    while (sync_idle > 0 && modification_count > 0) {
        if (term_input_available(wait_ms)) return;
        wait_ms = WRITER_POLL_MS;
        // Put off without the writer at work: a full rewrite, which of a huge buffer it takes.
        if (!refresh_recovery(true) && !background_busy()) refresh_recovery(false);
    }
}

// The terminal layer of read_key: an unread key, the typeahead, or a new batch of keys, with
// the redisplay while none is waiting. Events that come instead of keys are put to the use
// the reader gives, and KEY_EVENT_DONE tells the reader when one was a command or typed keys.
int read_terminal_key(EventUse use) {
    if (unread_raw >= 0) {
        int key = unread_raw;
        unread_raw = -1;
        input_pending_flag = typeahead_position < typeahead_count;
        return key;
    }
    while (typeahead_position >= typeahead_count) {
        if (mode_lines_changed || !input_pending()) {
            redisplay();
            // The redisplay may have read a block of a visited file that changed on disk: its
            // texts are taken in and the notice shown before the wait, not after the next key.
            if (visited_files_hook) {
                visited_files_hook(input_pending());
                if (message_changed) redisplay();
            }
            term_flush();
        }
        undo_index_point(current_buffer, [] { return term_input_available(0) == 0; });
        refresh_recovery_when_idle();
        typeahead_count = read_terminal_keys(typeahead, TYPEAHEAD_SIZE);
        typeahead_position = 0;
        bool done = false;
        for (TermReport event; typeahead_count == 0 && term_take_report(&event);)
            done = run_terminal_event(event, use) || done;
        if (done) return KEY_EVENT_DONE;
    }
    int key = typeahead[typeahead_position++];
    input_pending_flag = typeahead_position < typeahead_count;
    return key;
}

// A macro repeated a huge number of times runs without ever reading the terminal: now and then
// a typed abort-char is looked for, and stops it as it stops a long search.
void poll_abort_under_macro() {
    constexpr int POLL_INTERVAL = 256;
    static int keys_since_poll = 0;
    if (++keys_since_poll < POLL_INTERVAL) return;
    keys_since_poll = 0;
    if (take_typed_abort_char()) abort_command("[Aborted]");
}

} // namespace

int read_key() {
    if (pending_input_string) {
        if (*pending_input_string)
            return take(static_cast<unsigned char>(*pending_input_string++), false);
        pending_input_string = nullptr;
    }
    if (start_up_file_depth > 0 && !macro_running()) abort_command("[command line too short]");
    if (visited_files_hook) visited_files_hook(macro_running() || input_pending());
    if (modification_count >= sync_frequency) refresh_recovery(macro_running() || input_pending());
    if (pushed_key >= 0) {
        int key = pushed_key;
        pushed_key = -1;
        return take(key, false);
    }
    if (!macro_input_suspended) {
        int key = mac_getc();
        if (key >= 0) {
            poll_abort_under_macro();
            return take(key, true);
        }
    }
    if (start_up_file_depth > 0 || console_barred) return -1;
    clear_seen_message();
    EventUse use = event_use;
    event_use = EventUse::refuse;
    redisplay();
    int key = read_terminal_key(use);
    if (key == KEY_EVENT_DONE) return key;
    if (macro_defining && !macro_input_suspended) record_key(key);
    return take(key, true);
}

int read_command_key() {
    Restore<EventUse> reader(event_use, EventUse::command);
    return read_key();
}

int read_key_typing_pastes(int room) {
    Restore<int> room_for_text(paste_room, room);
    for (;;) {
        Restore<EventUse> reader(event_use, EventUse::typing);
        int key = read_key();
        if (key != KEY_EVENT_DONE) return key; // else the paste's keys are pending, or none fit
    }
}

int read_key_echoing() {
    if (start_up_file_depth > 0 || (macro_running() && !macro_input_suspended) ||
        input_pending_flag)
        return read_key();
    bool saved_in_message = cursor_in_message_line;
    const ByteCount saved_cursor = message_cursor;
    if (echo_shown) {
        cursor_in_message_line = true;
        message_cursor = byte_length(message_text);
    } else if (!input_pending() && !term_input_available(ECHO_DELAY_MS)) {
        echo_shown = true;
        show_echo();
    }
    int key = read_key();
    if (echo_shown) show_echo();
    cursor_in_message_line = saved_in_message;
    message_cursor = saved_cursor;
    return key;
}

int prompt_key() {
    key_record_count = 0;
    echo_names_command = true;
    Restore<EventUse> reader(event_use, EventUse::first_character);
    return read_key_echoing();
}

// With the utf-8 mode on a character typed on the terminal arrives as its bytes, one key
// each: the command of the first key takes the others, so the character is one command (a
// count repeats it, a macro replays it). A key that cannot continue the character is left for
// the next command. The display waits meanwhile: half a character is nothing to show. Gives
// the character's bytes in typed, NUL-ended.
void read_typed_char(int first, char (&typed)[UTF8_MAX + 1]) {
    Restore<bool> wait_for_the_rest(display_frozen, true);
    int n = 0;
    typed[n++] = static_cast<char>(first);
    const int length = text_is_utf8() ? utf8_lead_length(static_cast<unsigned char>(first)) : 1;
    while (n < length) {
        int key = read_key();
        if (key < 0x80 || key > 0xBF) {
            if (key >= 0) push_back_key(key);
            break;
        }
        typed[n++] = static_cast<char>(key);
    }
    typed[n] = '\0';
}

void push_back_key(int key) {
    pushed_key = key;
}

int take_pushed_key() {
    int key = pushed_key;
    pushed_key = -1;
    return key;
}

int read_raw_key() { return read_terminal_key(EventUse::refuse); }

bool take_typed_abort_char() {
    if (start_up_file_depth > 0 || pending_input_string != nullptr) return false;
    // Gather what the terminal holds into the typeahead, without redisplay: the caller may be
    // reading a line in place in the block cache.
    std::memmove(typeahead, typeahead + typeahead_position, typeahead_count - typeahead_position);
    typeahead_count -= typeahead_position;
    typeahead_position = 0;
    while (typeahead_count < TYPEAHEAD_SIZE && term_input_available(0)) {
        int n = read_terminal_keys(typeahead + typeahead_count, TYPEAHEAD_SIZE - typeahead_count);
        if (n == 0) break;
        typeahead_count += n;
    }
    if (unread_raw == abort_char) {
        unread_raw = -1;
        return true;
    }
    for (int i = 0; i < typeahead_count; i++) {
        if (typeahead[i] != abort_char) continue;
        std::memmove(typeahead + i, typeahead + i + 1, typeahead_count - i - 1);
        typeahead_count--;
        input_pending_flag = typeahead_count > 0 || unread_raw >= 0;
        return true;
    }
    return false;
}

void unread_raw_key(int key) {
    unread_raw = key;
}

bool input_pending() {
    input_pending_flag = start_up_file_depth > 0 || unread_raw >= 0 ||
                         typeahead_position < typeahead_count || pending_input_string ||
                         term_input_available(0);
    return input_pending_flag;
}

bool wait_for_input(int tenths) {
    if (input_pending()) return true;
    redisplay();
    return term_input_available(tenths * 100) != 0;
}

void run_queued_keys() {
    // What the command that called must get back, even when one of the queued commands
    // unwinds; the terminal is barred meanwhile.
    Restore<int> this_kind(this_cmd), last_kind(last_cmd), kind(arg_kind), count(arg_count);
    Restore<bool> barred(console_barred, true);
    this_cmd = CMD_OTHER;
    while (pushed_key >= 0 || macro_running()) {
        begin_command();
        int key = read_key();
        if (key < 0) break;
        dispatch_key(key);
    }
}

void confirm_or_abort_v(const char* format, FormatArgs args) {
    char question[MESSAGE_SIZE];
    format_message_v(question, sizeof question, format, args);
    if (!ask_yes_no("%s", question)) unwind_quietly();
}
