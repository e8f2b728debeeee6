// State shared by the files of the POSIX terminal layer (posix_*.cpp) and nothing else: the
// terminal's capabilities, the descriptors, the output buffer and the flags that the signal
// handlers raise. Invariant: while `raw_mode` is set the terminal is in raw mode on the
// alternate screen and `restore_bytes` holds the exact bytes that give it back.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "console/terminal.h"

// Capability strings in terminfo syntax: the terminal's own, or the ANSI forms when TERM
// names no terminal that terminfo knows. A null string is a capability the terminal lacks.
struct TerminalCaps {
    const char* cup;   // cursor to (row, col)
    const char* el;    // clear to end of line
    const char* clear; // clear the screen, cursor home
    const char* csr;   // scroll region (top, bottom)
    const char* ind;   // scroll up one line at the bottom of the region
    const char* ri;    // scroll down one line at the top of the region
    const char* il;    // insert n lines
    const char* dl;    // delete n lines
    const char* smcup; // enter the alternate screen
    const char* rmcup; // leave it
    const char* smkx;  // keypad transmit mode
    const char* rmkx;
    const char* cnorm; // normal cursor
    const char* bel;
    int rows, cols; // the terminfo sizes, when the terminal cannot be asked
};

extern TerminalCaps caps;
extern int tty_in;  // standard input
extern int tty_out; // standard output
extern bool raw_mode;
extern bool terminal_gone; // the terminal hung up: nothing is drawn any more
extern bool utf8_glyphs;   // the locale is UTF-8: high bytes are shown as code page 437 glyphs

// What the signal handlers leave for the key reader (set with a byte on the wake pipe).
extern volatile std::sig_atomic_t interrupt_requested;
extern volatile std::sig_atomic_t hangup_signal;  // SIGHUP or SIGTERM, 0 when none
extern volatile std::sig_atomic_t resize_pending; // a size change not yet reported as an event
extern volatile std::sig_atomic_t continued;      // SIGCONT after a stop from outside
extern volatile std::sig_atomic_t continued_pending; // a continue not yet reported as an event
extern int wake_pipe[2];

// Output: bytes are appended whole (an escape sequence is never split across writes).
void out_bytes(const char* s, std::size_t n);
void out_cap(const char* cap);
void out_cap2(const char* cap, int a, int b);
bool write_all(const char* s, std::size_t n); // straight to the terminal; false on failure
void forget_attribute();                      // the next term_set_attribute is sent in any case
// The code page 437 code shown with these UTF-8 bytes, or -1.
int code_of_glyph(const unsigned char* s, std::size_t n);

// Set-up pieces the signal side uses: raw mode again after a stop, the async-safe restore.
void enter_raw_mode();
void restore_from_signal();
// Catches the signals that must leave the terminal usable (term_setup does it first thing).
void install_terminal_signals();
// A hang-up or termination broke a call the layer blocks in: the core's crash path, now.
void act_on_termination_now();
// Raw mode again after a stop; the continue is then reported as an event.
void settle_signals();
// True when take_signal_event has an event to give.
bool signal_event_pending();
// The next event the handlers raised (hang-up first), else one of kind keys and no count.
TermInput take_signal_event();
