// Key input from the terminal: bytes are read as they come, decoded greedily into key codes
// (key_decoder.cpp), and handed out in batches. The reader waits about 50 ms only when the
// bytes end inside a possible escape sequence, so a lone ESC (the Meta prefix) costs that
// little and no more. A wait for keys also wakes for the signals (the wake pipe), which are
// reported as events; a read that finds the terminal gone reports it lost. Between the markers
// of a bracketed paste the bytes are text, not keys: they are collected whole and handed over
// as one report, as a mouse report is; the keys that came before a report are handed out first.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/key_decoder.h"
#include "console/posix_terminal.h"
#include "console/terminal.h"

namespace {

constexpr int SEQUENCE_WAIT_MS = 50;
// A paste whose end marker does not come within this time after its last byte is taken as
// ended: a terminal that lost the marker must not leave the editor deaf.
constexpr int PASTE_TIMEOUT_MS = 2000;

std::array<unsigned char, 4096> bytes; // read, not yet decoded
std::size_t byte_count;
std::array<unsigned char, 64> codes;  // decoded, not yet handed out
std::size_t code_start, code_end;
bool first_check = true;

bool in_paste;          // between the start marker and the end marker
long paste_last_byte;   // when the paste's last bytes arrived, in ms
std::string paste_text; // the paste so far, or the paste of the ready report
bool event_ready;       // a report waits for term_take_report; no key is decoded past it
TermReport ready_event;

long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// A read that finds the terminal gone; the reader then reports it lost.
void hung_up() { terminal_gone = true; }

void drain_wake_pipe() {
    char sink[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], sink, sizeof sink) > 0) {
    }
}

// Waits up to timeout_ms (-1: for ever) for bytes; true when some were added. A signal's
// wake-up ends the wait early with false.
bool wait_for_bytes(int timeout_ms) {
    if (byte_count == bytes.size() || terminal_gone) return false;
    pollfd fds[2] = {{tty_in, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int ready = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready <= 0) return false;
    if (fds[1].revents & POLLIN) drain_wake_pipe();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
    ssize_t n = read(tty_in, bytes.data() + byte_count, bytes.size() - byte_count);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
        hung_up();
        return false;
    }
    byte_count += static_cast<std::size_t>(n);
    return true;
}

// A character typed on a UTF-8 terminal becomes the code that shows it; one that has no code
// reaches the keymaps as its bytes, as an unknown sequence does.
DecodedKey decode_utf8(bool at_end) {
    unsigned char lead = bytes[0];
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (byte_count < len) return at_end ? DecodedKey{1, 1, {lead, 0, 0, 0}, false} : DecodedKey{0, 0, {}, true};
    int code = code_of_glyph(bytes.data(), len);
    if (code < 0) return {1, 1, {lead, 0, 0, 0}, false};
    return {static_cast<int>(len), 1, {static_cast<unsigned char>(code), 0, 0, 0}, false};
}

void drop_bytes(std::size_t n) {
    byte_count -= n;
    std::memmove(bytes.data(), bytes.data() + n, byte_count);
}

// On a UTF-8 terminal a pasted character becomes the code that shows it, as a typed one does;
// with the utf-8 mode on it stays its own bytes.
std::string_view pasted_codes(std::string& text) {
    if (!utf8_glyphs || utf8_text) return text;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        int code = lead >= 0xC2 && lead <= 0xF4 && i + len <= text.size()
                       ? code_of_glyph(reinterpret_cast<const unsigned char*>(text.data() + i), len)
                       : -1;
        if (code >= 0) {
            text[out++] = static_cast<char>(code);
            i += len;
        } else {
            text[out++] = text[i++];
        }
    }
    text.resize(out);
    return text;
}

void ready(TermReport::Kind kind, const MouseReport& mouse) {
    ready_event = TermReport{kind, {}, mouse};
    if (kind == TermReport::Kind::paste) ready_event.text = pasted_codes(paste_text);
    event_ready = true;
}

// Acts on a decoded marker or report; true when key decoding must stop there.
bool take_event(const DecodedKey& d) {
    if (d.kind == InputKind::paste_start) {
        in_paste = true;
        paste_text.clear();
        paste_last_byte = now_ms();
        return true;
    }
    if (d.kind == InputKind::mouse) {
        ready(TermReport::Kind::mouse, d.mouse);
        return true;
    }
    return false; // an end marker without a paste: nothing to end
}

// Moves whole keys from the bytes to the codes; false when the bytes end inside a sequence.
// Stops at a paste or a mouse report, so no key behind an event is handed out before it.
bool decode_bytes(bool at_end) {
    while (byte_count > 0 && code_end + 4 <= codes.size() && !in_paste && !event_ready) {
        // With the utf-8 mode on, typed characters reach the editor as their own bytes.
        bool utf8 = utf8_glyphs && !utf8_text && bytes[0] >= 0xC2 && bytes[0] <= 0xF4;
        DecodedKey d = utf8 ? decode_utf8(at_end) : decode_key(std::span(bytes.data(), byte_count), at_end);
        if (d.incomplete) return false;
        std::memcpy(codes.data() + code_end, d.codes.data(), static_cast<std::size_t>(d.count));
        code_end += static_cast<std::size_t>(d.count);
        drop_bytes(static_cast<std::size_t>(d.consumed));
        if (d.kind != InputKind::key && take_event(d)) break;
    }
    return true;
}

// Collects pasted text: what the bytes hold up to the end marker, else waits for more, and at
// the time-out ends the paste with what arrived.
void collect_paste() {
    PasteScan scan = scan_paste(std::span(bytes.data(), byte_count), false);
    paste_text.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(scan.text));
    drop_bytes(static_cast<std::size_t>(scan.consumed));
    if (scan.ended) {
        in_paste = false;
        ready(TermReport::Kind::paste, {});
        return;
    }
    if (scan.consumed > scan.text) return; // a start marker was dropped: the rest is scanned next
    long quiet = now_ms() - paste_last_byte;
    if (quiet < PASTE_TIMEOUT_MS) {
        term_flush();
        if (wait_for_bytes(static_cast<int>(PASTE_TIMEOUT_MS - quiet))) paste_last_byte = now_ms();
        return;
    }
    paste_text.append(reinterpret_cast<const char*>(bytes.data()), byte_count);
    drop_bytes(byte_count);
    in_paste = false;
    ready(TermReport::Kind::paste, {});
}

void compact_codes() {
    if (code_start == code_end) code_start = code_end = 0;
}

} // namespace

TermInput term_read_keys(unsigned char* buffer, int size) {
    for (;;) {
        if (terminal_gone) return {TermEvent::lost, 0, SIGHUP};
        if (const TermInput e = take_signal_event(); e.event != TermEvent::keys) return e;
        compact_codes();
        if (code_start == code_end && in_paste) {
            collect_paste();
            continue;
        }
        if (code_start == code_end && !event_ready && byte_count > 0 && !decode_bytes(false) &&
            code_start == code_end) {
            send_held_output();
            if (!wait_for_bytes(SEQUENCE_WAIT_MS)) decode_bytes(true);
            continue;
        }
        if (code_start < code_end) {
            int n = 0;
            while (n < size && code_start < code_end) buffer[n++] = codes[code_start++];
            return {TermEvent::keys, n, 0};
        }
        if (event_ready) return {TermEvent::report, 0, 0};
        if (in_paste) continue; // the paste just began: collect it
        send_held_output();
        wait_for_bytes(-1);
    }
}

bool term_take_report(TermReport* report) {
    if (!event_ready || code_start < code_end) return false;
    event_ready = false;
    *report = ready_event;
    return true;
}

int term_input_available(int timeout_ms) {
    if (first_check) {
        first_check = false;
        return 0;
    }
    settle_signals();
    if (code_start < code_end || byte_count > 0 || event_ready || in_paste || terminal_gone ||
        signal_event_pending())
        return 1;
    if (timeout_ms > 0) send_held_output();
    bool got = wait_for_bytes(timeout_ms);
    settle_signals();
    return got || terminal_gone || signal_event_pending() ? 1 : 0;
}
