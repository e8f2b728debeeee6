// The virtual terminal behind tarn-headless and the display's unit tests: a grid of cells with
// attributes and a cursor that applies what the terminal operations send, counts every byte and
// call, and takes its keys from a script. Only test code looks at this header; the editor sees
// the terminal operations of terminal.h and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One step of a key script: a key code, a pause (the next timed wait for a key expires), a
// change of the terminal's size, or an arrival: the next key is typed while the editor is
// still drawing, once it has sent that many bytes since the key before.
struct ScriptEvent {
    enum class Kind : std::uint8_t { key, pause, resize, arrival };
    Kind kind;
    int a; // the key code, or the new row count
    int b; // the new column count
};

// Parses caret notation (tests/README.md describes it). On an error gives false with a reason.
bool parse_key_script(std::string_view text, std::vector<ScriptEvent>& events, std::string& error);

// What the terminal operations have received. Bytes are those of term_put_char; writes are the
// flushes that had bytes to send.
enum class Count : std::uint8_t {
    bytes, writes, flushes, moves, clear_eols, clear_screens, scrolls, attributes, beeps, fits,
    setups, restores, suspends, count
};
constexpr std::array<std::string_view, static_cast<int>(Count::count)> count_names = {
    "bytes", "writes", "flushes", "moves", "clear_eols", "clear_screens", "scrolls",
    "attributes", "beeps", "fits", "setups", "restores", "suspends",
};
struct VirtualCounts {
    std::array<long, static_cast<int>(Count::count)> n{};
    long& operator[](Count c) { return n[static_cast<int>(c)]; }
};

struct VirtualTerminal {
    int rows, cols;
    std::vector<unsigned char> cells;   // rows x cols, row-major: the code put there
    // The UTF-8 character a cell shows when it was put as a glyph, else empty. The column after
    // a wide character holds code 0 and no glyph.
    std::vector<std::string> glyphs;
    std::vector<std::uint16_t> attrs;   // attribute word of each cell
    int cursor_row, cursor_col;         // where the terminal's cursor is
    VirtualCounts counts;
    VirtualCounts counts_at_last_key;   // counts when the latest key was handed to the editor
    std::vector<ScriptEvent> script;
    std::size_t script_pos;
    bool typeahead; // every scripted key is pending at once, instead of one key per read
    bool arrived;   // the next key was typed during output (an arrival event has passed)
    // Called when the editor asks for a key and the script has none left; it must not return.
    void (*on_exhausted)();
};

extern VirtualTerminal vterm;

// What a row shows: each cell's glyph or else its code, the covered column of a wide character
// adding nothing.
std::string virtual_row_text(int r);
// A blank grid of that size, counts zeroed, cursor at (0, 0); the script is kept.
void virtual_terminal_reset(int rows, int cols);
// Rows of the script still to be consumed (keys, pauses and resizes).
std::size_t virtual_script_left();
