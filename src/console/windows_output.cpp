// The terminal operations on the editor's own console screen buffer. Text collects in
// displaybuf in UTF-16 and goes out with one WriteConsoleW per flush, so the console's code
// page never decides what a byte shows: a byte beyond ASCII is its glyph in the single-byte
// page of the run, a character of the utf-8 mode its own; every operation that puts the console
// cursor somewhere else or works on cells directly (moves, scrolls, the attribute) flushes
// first, so the text always lands where the screen image expects it. Fills start at curpos,
// which already counts the pending bytes, so clearing to the end of a line needs no flush.
#include <algorithm>
#include <array>
#include <vector>

#include "console/terminal.h"
#include "console/windows_console.h"
#include "console/windows_rules.h"
#include "base/types.h"

COORD curpos;
COORD maxpos;

namespace {

std::array<wchar_t, 1024> displaybuf;
DWORD bufpos;
int console_attribute = -1; // the attribute the console writes with now; -1 unknown
std::uint16_t c_attr = 7;    // the attribute of output and fills
int CO = 80;                 // the columns in use, from the last term_size

// After the restore (the crash path's messages) output goes to the old screen buffer.
HANDLE out() {
    return conout != nullptr ? conout : GetStdHandle(STD_OUTPUT_HANDLE);
}

// The glyph of each byte of the single-byte page; a byte below 128 is itself.
wchar_t glyph_of_byte(unsigned char byte) {
    static const std::array<wchar_t, 256> glyphs = [] {
        std::array<wchar_t, 256> table{};
        for (int b = 0; b < 256; b++) {
            const char c = static_cast<char>(b);
            wchar_t w = L'?';
            MultiByteToWideChar(pinned_code_page(), 0, &c, 1, &w, 1);
            table[static_cast<std::size_t>(b)] = b < 0x80 ? static_cast<wchar_t>(b) : w;
        }
        return table;
    }();
    return glyphs[byte];
}

void put_unit(wchar_t unit) {
    if (bufpos == displaybuf.size()) term_flush();
    displaybuf[bufpos++] = unit;
}

void fill_row(COORD from, DWORD cells, const char* char_call, const char* attr_call) {
    DWORD written;
    if (!FillConsoleOutputCharacterA(out(), ' ', cells, from, &written)) console_error(char_call);
    if (!FillConsoleOutputAttribute(out(), c_attr, cells, from, &written)) console_error(attr_call);
}

// How many cells the console gives a wide character: two in today's Windows console and in
// Windows Terminal; one in Wine's console, which then paints it on a terminal that gives it two.
// Learnt at the first wide character; 0 until then.
int wide_cells;

// A zero-width space: in a console that gives a wide character one cell, the cell after it
// holds this, so the terminal behind the console shows the pair in the two columns it owns.
constexpr wchar_t WIDE_PAD = 0x200B;

void learn_wide_cells(int column_before) {
    term_flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    wide_cells = GetConsoleScreenBufferInfo(out(), &info) &&
                         info.dwCursorPosition.X == column_before + 1
                     ? 1
                     : 2;
}

} // namespace

// A character of the utf-8 mode, its joined marks included. A wide character takes two cells
// (above); one still of several UTF-16 units after composing (marks without a composed form, a
// character beyond U+FFFF) is placed by each console's rules of its own, so after it the
// cursor is put where the display counts it, and the next character lands in its column
// whatever the console made of this one.
ColumnCount term_put_glyph(const char* bytes, ByteCount byte_length, ColumnCount glyph_width) {
    const int length = static_cast<int>(byte_length);
    const int width = static_cast<int>(glyph_width);
    // A cluster may be of any length: the common short ones stay on the stack.
    wchar_t short_decoded[64], short_wide[64];
    std::vector<wchar_t> long_decoded, long_wide;
    const int units = std::max(0, MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0));
    wchar_t* decoded = short_decoded;
    wchar_t* wide = short_wide;
    if (units > 64) {
        long_decoded.resize(static_cast<std::size_t>(units));
        long_wide.resize(static_cast<std::size_t>(units));
        decoded = long_decoded.data();
        wide = long_wide.data();
    }
    const int room = std::max(units, 64);
    int n = std::max(0, MultiByteToWideChar(CP_UTF8, 0, bytes, length, decoded, room));
    // A letter and its marks become one character where one exists (e and U+0301 are é):
    // consoles give each unit a cell of its own. Composing never lengthens the text.
    if (const int composed = FoldStringW(MAP_PRECOMPOSED, decoded, n, wide, room); composed > 0)
        n = composed;
    else
        std::copy(decoded, decoded + n, wide);
    const int column_before = curpos.X;
    for (int i = 0; i < n; i++)
        put_unit(wide[i]);
    int row = curpos.Y, col = curpos.X;
    for (int i = 0; i < width; i++)
        advance_cursor(' ', row, col, CO);
    if (n == 1 && width == 2) {
        if (wide_cells == 0) learn_wide_cells(column_before);
        if (wide_cells == 1) put_unit(WIDE_PAD);
    }
    if (n == 1 && width <= 2) {
        curpos = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
        return 0_col;
    }
    term_move_cursor(row, col);
    return 0_col; // the cursor is put back, and the console draws nothing beyond the glyph's columns
}

void term_put_char(int c) {
    put_unit(glyph_of_byte(static_cast<unsigned char>(c)));
    int row = curpos.Y, col = curpos.X;
    advance_cursor(c & 0xFF, row, col, CO);
    curpos = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
    if ((c & 0xFF) == 7) MessageBeep(1);
}

void term_flush() {
    if (bufpos == 0) return;
    DWORD written;
    if (!WriteConsoleW(out(), displaybuf.data(), bufpos, &written, nullptr))
        console_error("WriteConsole(conout, displaybuf, bufpos, &written, NULL)");
    bufpos = 0;
}

void term_move_cursor(int row, int col, const Cell*) {
    term_flush();
    curpos = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
    if (!SetConsoleCursorPosition(out(), curpos))
        console_error("SetConsoleCursorPosition(conout, curpos)");
}

void term_clear_to_eol() {
    if (curpos.X >= CO) return;
    fill_row(curpos, static_cast<DWORD>(CO - curpos.X),
             "FillConsoleOutputCharacter(conout, ' ', CO-c_col, curpos, &written)",
             "FillConsoleOutputAttribute(conout, c_attr, CO-c_col, curpos, &written)");
}

void term_clear_screen() {
    term_flush(); // bytes sent before the clear must not land on the cleared screen
    curpos = {0, 0};
    if (!SetConsoleCursorPosition(out(), curpos))
        console_error("SetConsoleCursorPosition(conout, curpos)");
    fill_row(curpos, static_cast<DWORD>(maxpos.X) * static_cast<DWORD>(maxpos.Y),
             "FillConsoleOutputCharacter(conout, ' ', maxpos.X*maxpos.Y, curpos, &written)",
             "FillConsoleOutputAttribute(conout, c_attr, maxpos.X*maxpos.Y, curpos, &written)");
}

// The rows left over are blanked in the fill cell's attribute as well: a row that showed a mode
// line would otherwise keep its colours under the blanks.
bool term_scroll(int top, int bottom, int n) {
    const ScrollPlan plan = plan_scroll(top, bottom, n);
    term_flush();
    const SHORT right = static_cast<SHORT>(CO - 1);
    if (plan.move) {
        const SMALL_RECT r = {0, static_cast<SHORT>(plan.source_top), right,
                              static_cast<SHORT>(plan.source_bottom)};
        const SMALL_RECT clip = {0, static_cast<SHORT>(top), right, static_cast<SHORT>(bottom)};
        const COORD whereto = {0, static_cast<SHORT>(plan.destination_top)};
        CHAR_INFO charinfo;
        charinfo.Char.AsciiChar = ' ';
        charinfo.Attributes = c_attr;
        if (!ScrollConsoleScreenBufferA(out(), &r, &clip, whereto, &charinfo))
            console_error("ScrollConsoleScreenBuffer(conout, &r, &clip, whereto, &charinfo)");
    }
    for (int row = plan.fill_first; row <= plan.fill_last; row++)
        fill_row({0, static_cast<SHORT>(row)}, static_cast<DWORD>(CO),
                 "FillConsoleOutputCharacter(conout, ' ', lrc-ulc+1, whereto, &written)",
                 "FillConsoleOutputAttribute(conout, c_attr, lrc-ulc+1, whereto, &written)");
    return true;
}

// The console writes every byte in the attribute set when it is written: the pending bytes
// go out first, and an unchanged attribute costs nothing. A console shows every attribute word
// as it is, ordinary text's included.
void term_set_attribute(std::uint16_t attr, std::uint16_t) {
    c_attr = attr;
    if (attr == console_attribute) return;
    term_flush();
    console_attribute = attr;
    if (!SetConsoleTextAttribute(out(), c_attr))
        console_error("SetConsoleTextAttribute(conout, c_attr)");
}

// The console's sixteen colours are the attribute words themselves.
int term_colours() { return 16; }

void term_beep(int kind) {
    MessageBeep(static_cast<UINT>(kind));
}

// A failed query leaves the size as it was (80 x 25 at first) rather than shrinking the
// buffer to the empty window of a zeroed answer.
void term_size(int* rows, int* cols) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (GetConsoleScreenBufferInfo(out(), &info)) {
        const ScreenFit fit =
            fit_to_window(info.dwSize.X, info.dwSize.Y, info.srWindow.Left, info.srWindow.Top,
                          info.srWindow.Right, info.srWindow.Bottom);
        maxpos = {static_cast<SHORT>(fit.columns), static_cast<SHORT>(fit.rows)};
        if (fit.resize_buffer) {
            if (!SetConsoleScreenBufferSize(out(), maxpos))
                console_error("SetConsoleScreenBufferSize(conout, maxpos)");
            curpos = {0, 0};
        } else {
            curpos = info.dwCursorPosition;
        }
    } else if (maxpos.X <= 0 || maxpos.Y <= 0) {
        maxpos = {80, 25};
    }
    CO = std::min<int>(maxpos.X, MAXCOLS);
    *rows = maxpos.Y;
    *cols = maxpos.X;
}

void term_fit_window() {
    const SMALL_RECT whole = {0, 0, static_cast<SHORT>(maxpos.X - 1),
                              static_cast<SHORT>(maxpos.Y - 1)};
    SetConsoleWindowInfo(out(), TRUE, &whole);
}

// The console set-up forgets the attribute it wrote with: the first one is sent in any case.
void forget_console_attribute() {
    console_attribute = -1;
}
