// Output to the terminal: the 1024-byte buffer, the cursor as the terminal will move it, the
// escape sequences of the terminal operations and the attribute words as SGR. Nothing here
// writes on its own accord except when the buffer is full: a redisplay pass goes out at the
// display's flushes, and a sequence is appended whole or not at all, so it is never split
// across writes. A write that fails because the terminal went away marks it gone, and the next
// read reports it lost.
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/types.h"
#include "base/unicode.h"
#include "console/posix_terminal.h"
#include "console/terminal.h"

namespace {

// Large enough for a whole screen of any ordinary size, so that a repaint goes out in one
// write; untouched pages of it cost no memory.
std::array<char, 65536> buffer;
std::size_t used;
// From set-up until the editor first waits for a key nothing is sent: the start-up screen goes
// out whole, in one write, instead of in the pieces it is built from.
bool holding_first_screen;
// Where the terminal's cursor is; a row below 0 while that is not known (after a stop, a
// program run on the terminal, or a character in the last column, whose wrap terminals
// leave pending), so that the next move is an absolute one.
int track_row = -1, track_col = -1;
int rows_in_use = 24, columns_in_use = 80; // the last size term_size gave
// The word whose SGR the terminal has now (-1 unknown), and the text attribute it was sent
// under: the same word means other colours once the text attribute changed.
int sent_attribute = -1, sent_text = -1;

// The glyphs of code page 437 for the codes that are not ASCII: 1 to 31, 127, 128 to 255.
constexpr std::array<char16_t, 32> low_glyphs = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};
constexpr char16_t high_glyphs[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof high_glyphs / sizeof high_glyphs[0] == 129);

std::size_t utf8(char16_t u, char* out) {
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

// What the terminal is sent for one cell's code: the one place that maps the editor's 8-bit
// codes to the terminal's characters. The cursor controls pass; 255 (the image's highlighted
// blank) is a space. On a UTF-8 terminal every other code that is not printable ASCII is its
// code page 437 glyph; elsewhere high bytes go as they are, except 128 to 159 and the control
// codes, which an 8-bit terminal would obey as controls and so are shown as "?".
std::size_t glyph_bytes(int c, char* out) {
    c &= 0xFF;
    if (c == 7 || c == 8 || c == 10 || c == 13 || (c >= 32 && c < 127)) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c == 255) {
        out[0] = ' ';
        return 1;
    }
    if (utf8_glyphs) {
        if (c < 32) return utf8(low_glyphs[c], out);
        return utf8(c == 127 ? u'\u2302' : high_glyphs[c - 128], out);
    }
    out[0] = c >= 160 ? static_cast<char>(c) : '?';
    return 1;
}

} // namespace

// The way back for typed characters: the code whose glyph the UTF-8 bytes are, so é typed on
// a UTF-8 terminal is the same code that is shown as é. Derived from glyph_bytes, so the two
// directions cannot disagree.
int code_of_glyph(const unsigned char* s, std::size_t n) {
    char glyph[4];
    for (int c = 128; c < 255; c++) {
        std::size_t len = glyph_bytes(c, glyph);
        if (len == n && std::memcmp(glyph, s, n) == 0) return c;
    }
    return -1;
}

namespace {

void lost_terminal() {
    terminal_gone = true;
    used = 0;
}

// The console layout has blue in bit 0 and red in bit 2; ANSI numbers them the other way.
int ansi_colour(int console) { return (console & 2) | ((console & 1) << 2) | ((console & 4) >> 2); }

} // namespace

bool write_to_terminal(const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(tty_out, s, n);
        if (w < 0 && errno == EINTR) {
            act_on_termination_now();
            continue;
        }
        if (w < 0 && errno == EAGAIN) {
            pollfd p = {tty_out, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        if (w <= 0) return false;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

namespace {

char sent_title[TITLE_SIZE]; // the title the terminal shows now

// The title goes out with the next flush after it changes. Its bytes are the buffer name's
// glyphs, with control characters shown as "?": they would end the title sequence early.
void send_title_if_changed() {
    if (!raw_mode || caps.tsl == nullptr || std::strcmp(sent_title, terminal_title) == 0) return;
    std::memcpy(sent_title, terminal_title, sizeof sent_title);
    char text[TITLE_SIZE * 3 + 1];
    std::size_t n = 0;
    for (const char* p = terminal_title; *p; p++) {
        int c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127) text[n++] = '?';
        else n += glyph_bytes(c, text + n);
    }
    out_cap(tiparm(caps.tsl, 0));
    out_bytes(text, n);
    out_cap(caps.fsl);
}

void send_buffer() {
    if (used == 0) return;
    std::size_t n = used;
    used = 0;
    if (!terminal_gone && !write_to_terminal(buffer.data(), n)) lost_terminal();
}

} // namespace

void forget_title() { sent_title[0] = '\0'; }

void term_flush() {
    send_title_if_changed();
    if (!holding_first_screen) send_buffer();
}

void hold_first_screen() { holding_first_screen = true; }

void send_held_output() {
    holding_first_screen = false;
    term_flush();
}

void send_held_output_then(const char* s, std::size_t n) {
    holding_first_screen = false;
    send_title_if_changed();
    out_bytes(s, n);
    send_buffer();
}

void out_bytes(const char* s, std::size_t n) {
    if (used + n > buffer.size()) send_buffer();
    if (n > buffer.size()) {
        write_to_terminal(s, n);
        return;
    }
    std::memcpy(buffer.data() + used, s, n);
    used += n;
}

namespace {

char* expanding;
std::size_t expanded, expand_room;

int collect(int c) {
    if (expanded < expand_room) expanding[expanded] = static_cast<char>(c);
    expanded++;
    return c;
}

} // namespace

std::size_t expand_cap(const char* cap, char* out, std::size_t room) {
    std::size_t n = std::strlen(cap);
    if (!caps.terminfo) {
        if (n > room) return 0;
        std::memcpy(out, cap, n);
        return n;
    }
    expanding = out;
    expand_room = room;
    expanded = 0;
    tputs(cap, 1, collect);
    return expanded <= room ? expanded : 0;
}

void out_cap(const char* cap) {
    if (cap == nullptr) return;
    char sequence[512];
    out_bytes(sequence, expand_cap(cap, sequence, sizeof sequence));
}

void out_cap2(const char* cap, int a, int b) {
    if (cap != nullptr) out_cap(tiparm(cap, a, b));
}

void forget_attribute() { sent_attribute = -1; }

void forget_terminal_cursor() { track_row = track_col = -1; }

void term_put_char(int c) {
    char bytes[4];
    out_bytes(bytes, glyph_bytes(c, bytes));
    if (track_row < 0) return;
    const int row = track_row;
    advance_cursor(c, track_row, track_col, columns_in_use);
    if (track_row != row && c != 10) forget_terminal_cursor();
}

namespace {

// The columns a terminal that adds up the widths of the parts gives the glyph.
int width_of_parts(const char* bytes, int length) {
    int sum = 0;
    for (int i = 0; i < length;) {
        int code;
        i += utf8_decode(bytes + i, &code);
        sum += unicode_width(code);
    }
    return sum;
}

} // namespace

// Every glyph sent asks this, so each code point is decoded and looked up once.
bool glyph_width_uncertain(const char* bytes, int length, int width) {
    int parts = 0;
    bool emoji = false;
    for (int i = 0; i < length; parts++) {
        int code;
        i += utf8_decode_inline(bytes + i, &code);
        const unsigned k = unicode_class(code);
        emoji = emoji || (k & unicode_bits::PICTOGRAPHIC) || class_break(k) == GraphemeBreak::regional_indicator;
    }
    return emoji && (width == 2 || parts > 1);
}

// Such a glyph is drawn over blanks of its width, and then the cursor is put where the display
// counted: a terminal that draws it narrower leaves no stale half, and the next cell lands in
// its place either way.
ColumnCount term_put_glyph(const char* bytes, ByteCount byte_length, ColumnCount glyph_width) {
    const int length = static_cast<int>(byte_length);
    const int width = static_cast<int>(glyph_width);
    const bool settle = raw_mode && track_row >= 0 && glyph_width_uncertain(bytes, length, width);
    if (settle) {
        for (int i = 0; i < width; i++) out_bytes(" ", 1);
        out_cap2(caps.cup, track_row, track_col);
    }
    out_bytes(bytes, static_cast<std::size_t>(length));
    track_col += width;
    if (track_col >= columns_in_use) forget_terminal_cursor();
    else if (settle) out_cap2(caps.cup, track_row, track_col);
    return ColumnCount(settle ? std::max(0, width_of_parts(bytes, length) - width) : 0);
}

// A move is more bytes in the same buffer: on a terminal it needs no flush to stay in order.
void term_move_cursor(int row, int col, const Cell* shown) {
    if (raw_mode) {
        char path[MOTION_MAX];
        out_bytes(path, cheapest_motion(path, track_row, track_col, row, col, shown, sent_attribute));
    }
    track_row = row;
    track_col = col;
}

void term_clear_to_eol() {
    if (raw_mode) out_cap(caps.el);
}

void term_clear_screen() {
    track_row = track_col = 0; // clear homes the cursor
    if (raw_mode) out_cap(caps.clear);
}

// The region is scrolled with a scroll region and line feeds or reverse index, else with
// delete and insert line; the cursor goes back where the display believes it is. A terminal
// with neither says so, and the display redraws every row.
bool term_scroll(int top, int bottom, int n) {
    if (!raw_mode || n == 0 || top > bottom) return true;
    int m = std::min(n > 0 ? n : -n, bottom - top + 1);
    if (caps.csr != nullptr && caps.ri != nullptr) {
        out_cap2(caps.csr, top, bottom);
        out_cap2(caps.cup, n > 0 ? bottom : top, 0);
        for (int i = 0; i < m; i++) out_cap(n > 0 ? caps.ind : caps.ri);
        out_cap2(caps.csr, 0, std::max(rows_in_use, 1) - 1);
    } else if (caps.il != nullptr && caps.dl != nullptr) {
        out_cap2(caps.cup, n > 0 ? top : bottom - m + 1, 0);
        out_cap(tiparm(caps.dl, m));
        out_cap2(caps.cup, n > 0 ? bottom - m + 1 : top, 0);
        out_cap(tiparm(caps.il, m));
    } else {
        return false;
    }
    if (track_row >= 0) out_cap2(caps.cup, track_row, track_col);
    return true;
}

namespace {

// A word on the text's background whose foreground the terminal shows without bold.
bool only_foreground(std::uint16_t attr, int text) {
    return ((attr >> 4) & 0x0F) == ((text >> 4) & 0x0F) && !(caps.colours == 8 && (attr & 8));
}

} // namespace

// text-attribute is the terminal's own colours, and with its colours swapped reverse video, so
// the editor looks native in any colour scheme; every other word is its ANSI colours, except
// that the text attribute's background is the terminal's own background in any word (which
// token colours use). A terminal of 8 colours shows a bright foreground in bold and a bright
// background in its plain colour; one of 16 or 256 has the bright ones as colours of their own.
void term_set_attribute(std::uint16_t attr, std::uint16_t text_attr) {
    int text = text_attr & 0xFF;
    if (!raw_mode || (attr == sent_attribute && text == sent_text)) return;
    int swapped = ((text & 0x0F) << 4) | ((text & 0xF0) >> 4);
    char sgr[32];
    // Reverse video on plain text needs no reset first.
    const bool from_plain = sent_attribute >= 0 && (sent_attribute & 0xFF) == text && sent_text == text;
    if ((attr & 0xFF) == text) {
        std::snprintf(sgr, sizeof sgr, "\x1b[m");
    } else if ((attr & 0xFF) == swapped) {
        std::snprintf(sgr, sizeof sgr, from_plain ? "\x1b[7m" : "\x1b[0;7m");
    } else if (only_foreground(attr, text) && sent_attribute >= 0 && sent_text == text &&
               only_foreground(static_cast<std::uint16_t>(sent_attribute), text)) {
        // From plain text or another token colour only the foreground changes.
        int fg = attr & 0x0F;
        std::snprintf(sgr, sizeof sgr, "\x1b[%dm", (fg & 8 ? 90 : 30) + ansi_colour(fg));
    } else {
        int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
        const bool eight = caps.colours == 8;
        int n = std::snprintf(sgr, sizeof sgr, "\x1b[0%s;%d", eight && (fg & 8) ? ";1" : "",
                              (fg & 8 && !eight ? 90 : 30) + ansi_colour(fg));
        if (bg != ((text >> 4) & 0x0F))
            std::snprintf(sgr + n, sizeof sgr - n, ";%d", (bg & 8 && !eight ? 100 : 40) + ansi_colour(bg));
        std::strncat(sgr, "m", sizeof sgr - std::strlen(sgr) - 1);
    }
    out_bytes(sgr, std::strlen(sgr));
    sent_attribute = attr;
    sent_text = text;
}

void term_beep(int) { out_cap(caps.bel); }

void term_size(int* rows, int* cols) {
    winsize ws = {};
    int r = 0, c = 0;
    if (ioctl(tty_out, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        r = ws.ws_row;
        c = ws.ws_col;
    } else {
        r = caps.rows > 0 ? caps.rows : 24;
        c = caps.cols > 0 ? caps.cols : 80;
    }
    // However small the terminal, it is laid out as it is: the display gives a 2-row terminal
    // the mode line and the message line, and a 1-row terminal the message line alone.
    c = std::max(c, 2);
    *rows = r;
    *cols = c;
    rows_in_use = r;
    columns_in_use = std::min(c, MAXCOLS);
}

// A terminal always shows its whole screen from (0, 0).
void term_fit_window() {}
