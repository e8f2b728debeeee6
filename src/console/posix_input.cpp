// Key input from the terminal: bytes are read as they come, decoded greedily into key codes
// (key_decoder.cpp), and handed out in batches. The reader waits about 50 ms only when the
// bytes end inside a possible escape sequence, so a lone ESC (the Meta prefix) costs that
// little and no more. A wait for keys also wakes for the signals (the wake pipe), which are
// reported as events; a read that finds the terminal gone reports it lost.
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/key_decoder.h"
#include "console/posix_terminal.h"
#include "console/terminal.h"
#include "base/settings.h"

namespace {

constexpr int SEQUENCE_WAIT_MS = 50;

std::array<unsigned char, 256> bytes; // read, not yet decoded
std::size_t byte_count;
std::array<unsigned char, 64> codes;  // decoded, not yet handed out
std::size_t code_start, code_end;
bool first_check = true;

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

// Moves whole keys from the bytes to the codes; false when the bytes end inside a sequence.
bool decode_bytes(bool at_end) {
    while (byte_count > 0 && code_end + 4 <= codes.size()) {
        // With the utf-8 mode on, typed characters reach the editor as their own bytes.
        bool utf8 = utf8_glyphs && !utf_8 && bytes[0] >= 0xC2 && bytes[0] <= 0xF4;
        DecodedKey d = utf8 ? decode_utf8(at_end) : decode_key(std::span(bytes.data(), byte_count), at_end);
        if (d.incomplete) return false;
        std::memcpy(codes.data() + code_end, d.codes.data(), static_cast<std::size_t>(d.count));
        code_end += static_cast<std::size_t>(d.count);
        byte_count -= static_cast<std::size_t>(d.consumed);
        std::memmove(bytes.data(), bytes.data() + d.consumed, byte_count);
    }
    return true;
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
        if (code_start == code_end && byte_count > 0 && !decode_bytes(false) && code_start == code_end) {
            term_flush();
            if (!wait_for_bytes(SEQUENCE_WAIT_MS)) decode_bytes(true);
            continue;
        }
        if (code_start < code_end) {
            int n = 0;
            while (n < size && code_start < code_end) buffer[n++] = codes[code_start++];
            return {TermEvent::keys, n, 0};
        }
        term_flush();
        wait_for_bytes(-1);
    }
}

int term_input_available(int timeout_ms) {
    if (first_check) {
        first_check = false;
        return 0;
    }
    settle_signals();
    if (code_start < code_end || byte_count > 0 || terminal_gone || signal_event_pending()) return 1;
    if (timeout_ms > 0) term_flush();
    bool got = wait_for_bytes(timeout_ms);
    settle_signals();
    return got || terminal_gone || signal_event_pending() ? 1 : 0;
}
