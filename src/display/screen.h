// The screen image: for every cell, the character the terminal is believed to show and its
// attribute, plus the
// operations that change image and terminal together. Writing compares each cell with the image
// and sends only the cells that differ, so a row that did not change costs no output. Rows are
// records over one character block; opening and closing rows moves records, never characters.
#pragma once

#include <array>
#include <cstdint>

#include "base/types.h"
#include "console/terminal.h"

// An attribute switch turns one layer on (1) or off (0): set_mode_line_layer or
// set_highlight_layer. None means plain text.
using AttributeSwitch = void (*)(int on);

// How one row is coloured: columns start <= c < start + width are inside, the rest outside.
struct Highlight {
    int start;
    int width; // 0: no inside range
    AttributeSwitch outside;
    AttributeSwitch inside;
};


// One screen row. Every cell from used_end to the row's end is known to be blank; highlight is
// the highlight the row was last written with (a record of the free list), or none.
struct ScreenLine {
    Cell* cells;
    Cell* used_end;
    Highlight* highlight;
};

// The screen's sizes as the display lays it out, from the terminal's answer to term_size.
extern int screen_lines;
extern int CO;          // columns in use: the terminal's, at most MAXCOLS
extern int message_row; // screen_lines - 1
// Set when the terminal's size may have changed (or it must be redrawn whole): the redisplay
// then reads the size again and draws every row.
extern volatile bool screen_size_changed;
extern std::uint16_t c_attr; // the attribute of all output and fills (console layout)

extern ScreenLine* screen_rows; // screen_lines records, in row order
// Decremented for every character sent; when negative an abortable write looks for typeahead.
extern int output_countdown;
constexpr int OUTPUT_COUNTDOWN = 256;
// Raised while a subprocess's output is shown: writes then make no typeahead check.
extern int process_output_depth;
// Whether typed-ahead keys wait, so that drawing stops for them; the output of a running
// program is drawn regardless. The keys are the engine's, which sets the hook at start-up.
extern bool (*input_pending_hook)();
bool typeahead_waiting();
// Where the terminal cursor is, as the display placed it and advanced it.
extern int physical_row, physical_col;

// Sets screen_lines, CO (at most MAXCOLS) and message_row from the terminal's size.
void read_screen_size();
// Allocates image, row descriptors and scratch for the current size; ends the editor when
// memory is short.
void make_screen();
// Blanks the image (and every physical descriptor); with terminal_too the terminal as well.
void clear_screen_image(bool terminal_too);

void set_write_position(int row, int col);
// Writes text at the write position; column CO - 1 is never written, and text that does not
// fit ends in "!". With the `utf-8` mode on the text is UTF-8 (as expand_line makes it): each
// character takes the columns it is shown in, with the combining marks that follow it. Gives 0 when an abortable write stopped early for typeahead or a size
// change, else 1. With colours, column c of the row is drawn in colours[c] instead of the text
// attribute (the highlight layer still combined into it inside the style's range).
int write_string(const char* text, const Highlight* style, bool abortable,
                 const std::uint16_t* colours = nullptr);
// The cells of a text as the maker of the text already knows them: each one's bytes and
// columns in turn, so the write need not walk the text again (expand_line gives them).
struct CellSpan {
    std::uint16_t bytes;
    std::uint8_t columns;
};
// write_string of a text whose cells are given.
int write_cells(const char* text, const CellSpan* spans, const Highlight* style, bool abortable,
                const std::uint16_t* colours = nullptr);
// Blanks the row from the write position to its end.
void clear_to_eol();
void insert_screen_lines(int count, int top, int bottom);
void delete_screen_lines(int count, int top, int bottom);

void set_mode_line_layer(int on);
void set_highlight_layer(int on);
// The attribute the two layers give now (what c_attr becomes when a layer is applied).
std::uint16_t layered_attribute();

// term_move_cursor, recording the physical cursor.
void move_cursor(int row, int col);
// Forgets where the cursor is, so that the next write places it: output and cursor moves that
// went round the display (console_print, a prompt placing its cursor) leave it unknown.
void forget_cursor();
