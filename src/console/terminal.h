// The contract between the display and whichever terminal layer is linked: the POSIX
// terminal (posix_*) in tarn, a virtual terminal (virtual_*) in tarn-headless. Exactly one
// layer defines these; nothing outside a layer knows which. Rows and columns are 0-based.
#pragma once

#include <cstdint>

// Screen size and attribute. The linked layer defines them; term_size sets the three sizes and
// the display sets them again from term_size's answer at start and after every size change.
extern int screen_lines;
extern int CO;          // columns in use: the terminal's, at most MAXCOLS
extern int message_row; // screen_lines - 1
extern volatile bool screen_size_changed;
extern std::uint16_t c_attr; // attribute of all output and fills (console layout)

// Where the terminal cursor goes after the byte c, as every layer must track it: a backspace
// moves left, a carriage return to column 0, a line feed down, a bell nowhere, and any other
// byte right, wrapping from the last column to the next row.
inline void advance_cursor(int c, int& row, int& col) {
    switch (c) {
    case 8: if (col > 0) col--; break;
    case 13: col = 0; break;
    case 10: row++; break;
    case 7: break;
    default:
        if (++col > CO - 1) {
            col = 0;
            row++;
        }
    }
}

// Output. Bytes are buffered (1024) and the layer tracks where the terminal cursor goes.
void term_put_char(int c);
void term_flush();
void term_move_cursor(int row, int col);
void term_clear_to_eol();
void term_clear_screen();
void term_scroll(int top, int bottom, int n); // n > 0 moves rows up, n < 0 down
void term_set_attribute(std::uint16_t attr); // in order with the bytes already buffered
void term_beep(int kind); // 1 the ordinary bell, 2 the redisplay alarm
void term_size(int* rows, int* cols);
void term_fit_window();

// Input: 8-bit key codes, special keys as 255 and an extended code.
int term_read_keys(unsigned char* buffer, int size); // blocks until at least one event
int term_input_available(int timeout_ms);            // 1 when a key is pending

// Console set-up and restoration around the editor's run and around subprocesses.
void term_setup();   // raw mode, alternate screen; refuses terminals it cannot drive
void term_restore(); // gives the terminal back exactly as it was; safe to call twice
void term_suspend(); // pause-tarn: restore, stop the process, set up again on continue
// While the editor waits for a program it runs (on), the interrupt key stops that program and
// leaves the editor alone, as Ctrl+C does on a console the two share; off gives the key back
// to the editor. Calls pair up; nothing happens when the terminal is not set up.
void term_child_interruptible(bool on);
// The machine's physical memory in bytes, the base of the defaults sized by it.
std::uint64_t term_physical_memory();
// The interrupt, hang-up, termination, size-change and fatal signals (start-up installs them).
void term_install_signal_handlers();
// Takes the crash path now when a hang-up or termination signal has come. Such a signal breaks
// any blocking system call, and every loop that retries an interrupted call (a read, a write, a
// wait for a program) calls this first, so the editor acts on it wherever it is blocked.
void term_act_on_termination();
// Whether such a signal has come and is still to be acted on.
bool term_termination_pending();
