// The contract between the core and whichever terminal layer is linked: the POSIX terminal
// (posix_*) in tarn, a virtual terminal (virtual_*) in tarn-headless. Exactly one layer
// defines these; nothing outside a layer knows which. A layer is a leaf: it draws what it is
// told, reports keys and events, and decides nothing. The display keeps the sizes it lays out
// and the attribute it draws with; the core decides what an event means. Rows and columns
// are 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/units.h"
#include "base/utf8.h"

// Where the terminal cursor goes after the byte c on a terminal `width` columns wide, as every
// layer must track it: a backspace moves left, a carriage return to column 0, a line feed
// down, a bell nowhere, and any other byte right, wrapping from the last column to the next row.
inline void advance_cursor(int c, int& row, int& col, int width) {
    switch (c) {
    case 8: if (col > 0) col--; break;
    case 13: col = 0; break;
    case 10: row++; break;
    case 7: break;
    default:
        if (++col > width - 1) {
            col = 0;
            row++;
        }
    }
}

// Output. Bytes are buffered (1024) and the layer tracks where the terminal cursor goes.
void term_put_char(int c);
// One character of a UTF-8 terminal (a whole grapheme cluster, of any length) that takes width
// columns; the cursor moves on by width. Gives how many columns after those the terminal may
// have drawn over (a terminal that adds up the parts of an emoji sequence): the display then
// draws them again.
ColumnCount term_put_glyph(const char* bytes, ByteCount length, ColumnCount width);
void term_flush();

// What the terminal shows in one cell: the character's bytes (a whole grapheme cluster), the
// columns it takes and the attribute word it was drawn with. A cluster longer than CELL_BYTES
// keeps in bytes the key its text has in the display's cluster pool, which only the display
// reads; a layer sees such a cell's text only when the display sends it. The column after a
// wide character is a cell of width 0 without bytes; a cell whose contents the terminal may
// have changed behind the display's back has length UNKNOWN_CELL and never equals what is
// drawn. The display's screen image is made of these.
// Sixteen bytes in all, aligned so that the image is filled and compared by whole words; the
// bytes a cell's cluster leaves unused are 0, so two cells compare as wholes.
constexpr int CELL_BYTES = 10;
struct alignas(8) Cell {
    std::array<char, CELL_BYTES> bytes;
    std::uint16_t length; // a pool cluster's is at most LONG_CELL
    std::uint8_t width;
    std::uint16_t attribute;
};
constexpr std::uint16_t UNKNOWN_CELL = 0xFFFF;
constexpr std::uint16_t LONG_CELL = 0xFFFE;

// Places the cursor at (row, col). shown is what the terminal shows on that row (or null): a
// layer may go there by the cheapest way it has, rewriting some of those cells on the way.
void term_move_cursor(int row, int col, const Cell* shown = nullptr);
void term_clear_to_eol();
void term_clear_screen();
// n > 0 moves rows up, n < 0 down; false when the terminal cannot scroll (redraw instead).
bool term_scroll(int top, int bottom, int n);
// The attribute (console layout) of what follows, in order with the bytes already buffered.
// text_attr is the attribute of ordinary text, which a terminal may show in its own colours.
void term_set_attribute(std::uint16_t attr, std::uint16_t text_attr);
void term_beep(int kind); // 1 the ordinary bell, 2 the redisplay alarm
// The colours the terminal shows: 0 (none), 8, 16 or 256. Valid from term_setup on.
int term_colours();
void term_size(int* rows, int* cols); // the terminal's size as it is now (at least 2 columns)
void term_fit_window();

// Input: 8-bit key codes (special keys as 255 and an extended code), and beside them the
// events the terminal or the system reports.
enum class TermEvent {
    keys,         // count key codes were read
    size_changed, // the terminal may have a new size: ask term_size again
    interrupt,    // the interrupt key or signal, while the editor has the terminal
    hang_up,      // the terminal hung up or the process was asked to end (code: the signal)
    lost,         // the terminal can be neither read nor written any more (code: the signal)
    continued,    // the editor runs again after a stop: the screen may show anything
    report,       // a paste or a mouse report waits for term_take_report
};
struct TermInput {
    TermEvent event;
    int count; // key codes in the buffer (keys only)
    int code;  // the system's number for what ended the terminal (hang_up, lost)
};
TermInput term_read_keys(unsigned char* buffer, int size); // blocks until a key or an event
int term_input_available(int timeout_ms); // 1 when a key or an event is pending

// Reports that come beside the keys, in order with them: when one is next, term_read_keys
// gives the event report and term_take_report hands it over. A paste is text the user
// pasted, never to be run as keys; a mouse report is never a key either, whether the core
// asked for mouse reports or not.
enum class MouseButton : std::uint8_t { left, middle, right, wheel_up, wheel_down, other };
enum class MouseAction : std::uint8_t { press, release, drag };
struct MouseReport {
    MouseButton button;
    MouseAction action;
    int row, col; // the cell under the pointer, 0-based
    bool shift, alt, ctrl;
};
struct TermReport {
    enum class Kind : std::uint8_t { paste, mouse };
    Kind kind;
    std::string_view text; // a paste's bytes as they came; valid until the next input call
    MouseReport mouse;
};
bool term_take_report(TermReport* report); // false when none is waiting

// What the terminal's title is to show. The display keeps it up to date; a layer whose
// terminal has a title shows it whenever it changes, and gives the old title back at the end.
constexpr int TITLE_SIZE = 128;
extern char terminal_title[TITLE_SIZE];

// A yes-or-no question in the system's own box, where the layer has one the user can see:
// "y" for Yes, "n" for any other answer. Null when it has none; the core then asks on the
// message line. caption is the box's title (null: the system's own).
const char* term_yes_no_box(const char* question, const char* caption = nullptr);
// The system's save-as dialog with that title: the chosen path in path (size bytes); false
// when it is cancelled or the layer has none.
bool term_save_as_box(const char* title, char* path, int size);

// The text mode of the core (the `utf-8` mode): on, typed and pasted characters reach the core
// as their own UTF-8 bytes; off, a layer on a UTF-8 terminal turns them into the codes whose
// glyphs it shows. The core tells the layer at start-up and whenever the mode may change.
void term_set_text_mode(bool utf8);

// Whether the locale's character set is UTF-8 (which the `utf-8` mode starts from); the first
// call takes the character type from the environment, later calls give the same answer.
bool term_locale_utf8();
// When the locale's character set has one byte a character and is neither UTF-8 nor the C
// locale's ASCII: writes the code point of each byte 128 to 255 to codes[b - 128] (-1 for a
// byte it leaves undefined) and gives true.
bool term_locale_charset(int* codes);

// Console set-up and restoration around the editor's run and around subprocesses.
void term_setup();   // raw mode, alternate screen; refuses terminals it cannot drive
void term_restore(); // gives the terminal back exactly as it was; safe to call twice
void term_suspend(); // pause-tarn: restore, stop the process, set up again on continue
// While the editor waits for a program it runs (on), the interrupt key stops that program and
// leaves the editor alone, as Ctrl+C does on a console the two share; off gives the key back
// to the editor. Calls pair up; nothing happens when the terminal is not set up.
void term_child_interruptible(bool on);
// The interrupt, hang-up, termination, size-change and fatal signals (start-up installs them).
void term_install_signal_handlers();
// What cannot wait for the next read goes straight to the core, which gives these at start-up.
// fatal: a fatal signal, or a console closed under the editor (the layer gives the terminal
// back first); it does not return. termination: a hang-up or termination signal broke a call
// the layer was blocked in (a write to a terminal that takes nothing).
struct CrashPaths {
    void (*fatal)(int code);
    void (*termination)();
};
void term_set_crash_paths(CrashPaths paths);
// The hang-up or termination signal that has come and is still to be acted on (0: none). Such
// a signal breaks any blocking system call, so the core looks at it wherever it tries one
// again (a read, a write, a wait for a program) and takes the crash path wherever it blocks.
int term_termination_pending();
// Whether that termination is a console closed under the editor whose user is still there: the
// console waits for the editor to end, so the modified buffers may be offered for saving in
// the system's boxes first. A terminal's hang-up leaves nobody to answer: false.
bool term_closing();
