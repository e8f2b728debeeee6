// Redisplay: the layout step records in desired_screen what every window row must show, and
// the update step redraws only the rows whose desired descriptor differs from physical_screen,
// which always describes what the terminal shows. The pass gives way to typeahead on entry,
// between rows and inside long writes; what it leaves undone the next call finishes.
#pragma once

#include "display/screen.h"

#include <cstdint>

#include "base/types.h"
#include "base/utf8.h"

// What a row shows: 0 a blank row, a text line's DiskAddress (without ADDR_CHANGED), the dirty
// point line, a mode line (top bit set), or - in physical_screen only - invalid contents.
using RowIdentity = DiskAddress;
constexpr RowIdentity ID_BLANK = 0;
constexpr RowIdentity ID_INVALID = ~RowIdentity{0};        // -1: redrawn at the next pass
constexpr RowIdentity ID_DIRTY_LINE = ~RowIdentity{0} - 1; // -2: the point line while linebuf_dirty
constexpr RowIdentity ID_MODE_LINE = ADDR_CHANGED;

enum RowFlags { ROW_MUST_DRAW = 1, ROW_MODE_LINE = 2, ROW_TEXT_CHANGED = 4 };

// One per screen row, in desired_screen and physical_screen. offset -1 in physical_screen
// means the row's horizontal position is recomputed at the next pass.
struct LineDescriptor {
    int offset;
    int part; // the row of the line shown, while long lines wrap
    int wrap; // the columns of a wrapped row of text (0: none), which a line number changes
    int nth;  // the line's place among the window's lines from its top, for its colour state
    int flags;
    int number;
    RowIdentity identity;
    Line* line;
    Window* window;
    std::uint32_t colour; // what colours the row besides its text (colouring.h); 0: plain
};

extern LineDescriptor* desired_screen;
extern LineDescriptor* physical_screen;

extern bool display_frozen;     // while set redisplay returns at once

// Longest row text: a full row of the longest characters, the line-number prefix, the scroll
// mark and a NUL.
// The bytes of one row: room for clusters of many code points in every cell. A cluster that
// no longer fits the bytes left ends the row as "!" does.
constexpr int ROW_BUFFER_SIZE = 16 * MAXCOLS + 32;
constexpr int ROW_BUFFER_SLACK = 24; // kept free for a prefix, a "!", a blank and the NUL

void redisplay();
// Clears the terminal and its image and draws every row again, point's line centred.
void redraw_everything();
// The layout step: the desired descriptors of every window row (layout.cpp).
void lay_out_windows();
// Writes into out (ROW_BUFFER_SIZE bytes) the cells shown for text, starting skip display
// columns in and filling fewer than `columns` columns; a cell landing at the last column
// becomes "!" and ends the expansion. NUL-ended; gives the columns filled.
// With sources, sources[c] is the index in text of the character that cell c shows. With spans
// given, it also writes there the span of each cell it made (at most columns + 1) and adds
// their number to *span_count.
int expand_line(const char* text, int skip, char* out, int columns, bool visible_spaces,
                int* sources = nullptr, CellSpan* spans = nullptr, int* span_count = nullptr);
struct RowStart;
// expand_line from a place of text (start.place, start.skip columns into it); with width, only
// the characters of row `row` of the text laid out in rows of width, a row that more rows
// follow ending in the mark "\\" at column width (columns is then width + 1).
int expand_row(const char* text, const RowStart& start, int width, int row, char* out, int columns,
               bool visible_spaces, int* sources, CellSpan* spans, int* span_count);
void update_row(int row);
// The mode-line branch of update_row (mode_line.cpp).
void draw_mode_line(int row);
// The cells of c's printable form ("^A", "^?", or c itself); gives how many (at most 4).
int printable_form(unsigned char c, char* cells);
struct Highlight;
// The shared scroll-bar style, its thumb computed for w (width 0 when none is shown).
const Highlight* scroll_bar_style(const Window* w);
// The identity of w's mode line.
RowIdentity mode_line_identity(const Window* w);
