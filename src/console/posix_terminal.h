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
    // The title: tsl text fsl, dsl clears it at the end. For the xterm family, which has no
    // status line in terminfo, these are its title sequences and title_stack is set: the old
    // title is pushed at set-up and popped at the end, by the editor unless smcup and rmcup
    // already do it.
    const char* tsl;
    const char* fsl;
    const char* dsl;
    bool title_stack;
    bool terminfo; // the strings are terminfo's, padding and all
    int colours;   // 0 (none), 8, 16 or 256
};

extern TerminalCaps caps;

// Reads the ways to move the cursor - cup and the others, the terminal's own (from terminfo)
// or the ANSI forms - into the prices cheapest_motion compares; once caps is loaded.
void load_cursor_caps(bool from_terminfo);
constexpr std::size_t MOTION_MAX = 64; // bytes of the longest motion a path may take
// The cheapest bytes (into out, MOTION_MAX of room) that take the cursor from (from_row,
// from_col) to (row, col); a from_row below 0 is a cursor whose place is unknown. shown is what
// the target row shows (or null) and attribute the one now in force: cells may be rewritten on
// the way only when they carry it. Gives the count, 0 when the cursor is already there.
std::size_t cheapest_motion(char* out, int from_row, int from_col, int row, int col,
                            const Cell* shown, int attribute);
extern int tty_in;  // standard input
extern int tty_out; // standard output
extern bool raw_mode;
extern bool terminal_gone; // the terminal hung up: nothing is drawn any more
extern bool utf8_text;     // the core's text mode is UTF-8 (term_set_text_mode)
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
// Copies cap into out (room bytes) as the terminal is to get it: terminfo's padding ($<5>)
// is honoured and taken out by tputs. Gives the length; a string that does not fit gives 0.
std::size_t expand_cap(const char* cap, char* out, std::size_t room);
// Sends the mouse modes that the `mouse` variable asks for.
void send_mouse_mode();
void out_cap2(const char* cap, int a, int b);
bool write_to_terminal(const char* s, std::size_t n); // straight to the terminal; false on failure
void forget_attribute();                      // the next term_set_attribute is sent in any case
void forget_title();                          // the title is sent again at the next flush
void forget_terminal_cursor();                // the next move is an absolute one
// Output is held from set-up until the editor first waits (the first screen in one write);
// send_held_output ends the hold and sends what is buffered, as before any wait.
void hold_first_screen();
void send_held_output();
// Sends what is buffered with these bytes after it, in one write: the last screen change and
// the bytes that give the terminal back reach it together.
void send_held_output_then(const char* s, std::size_t n);
// The code page 437 code shown with these UTF-8 bytes, or -1.
int code_of_glyph(const unsigned char* s, std::size_t n);
// Whether terminals may draw the glyph in another width than Unicode gives it: their tables of
// emoji lag the standard, and many add up the parts of an emoji sequence or a flag.
bool glyph_width_uncertain(const char* bytes, int length, int width);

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
