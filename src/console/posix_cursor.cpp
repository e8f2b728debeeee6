// Cursor motion on a POSIX terminal: the fewest bytes that take the cursor from where it is to
// where the display wants it, as the best terminal libraries choose them. Every way the terminal
// offers is priced by its bytes - absolute and home, carriage return, line feeds and backspaces,
// relative and single-axis moves - and so is rewriting the cells on the way, which beats any
// escape sequence over a gap of a few cells. Invariant: a path only ever rewrites a cell with
// exactly what the display's image says the terminal shows there, whole characters in the
// attribute in force, so the screen after the path is the screen before it.
#include <term.h>

#include <cstring>

#include "console/posix_terminal.h"

CursorCaps cursor_caps;

namespace {

// The ANSI (ECMA-48) forms, for a terminal that terminfo does not know or that lacks some.
constexpr CursorCaps ansi_cursor_caps = {
    "\r",           "\x1b[H",        "\n",          "\x1b[A",         "\b",
    "\x1b[%p1%dB",  "\x1b[%p1%dA",   "\x1b[%p1%dD", "\x1b[%p1%dC",    "\x1b[%i%p1%dG",
    "\x1b[%i%p1%dd",
};

// A capability with padding needs the delays it asks for, which a path priced by bytes leaves out.
const char* usable(const char* s) { return s != nullptr && std::strstr(s, "$<") == nullptr ? s : nullptr; }

// One candidate path; a path that cannot be built (a missing capability, a cell that may not
// be rewritten, no room) is not ok and never chosen.
struct Path {
    char bytes[MOTION_MAX];
    std::size_t n = 0;
    bool ok = true;

    void add(const char* s, std::size_t k) {
        if (!ok || s == nullptr || n + k > sizeof bytes) {
            ok = false;
            return;
        }
        std::memcpy(bytes + n, s, k);
        n += k;
    }
    void add(const char* s) { add(s, s ? std::strlen(s) : 0); }
    std::size_t cost() const { return ok ? n : static_cast<std::size_t>(-1); }
};

Path cheaper(const Path& a, const Path& b) { return b.cost() < a.cost() ? b : a; }

void add_decimal(Path& p, unsigned value) {
    char digits[12];
    char* start = digits + sizeof digits;
    do *--start = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    p.add(start, static_cast<std::size_t>(digits + sizeof digits - start));
}

// The plain shape nearly every terminal's motions have - text, %i, %p1%d, %p2%d and %% - is
// formatted here: tiparm's general interpreter costs more than choosing a whole path, which
// prices several parameterised moves. Any other shape goes to tiparm.
bool add_plain(Path& p, const char* cap, int p1, int p2) {
    int increment = 0;
    for (const char* s = cap; *s != '\0'; s++) {
        if (*s != '%') {
            p.add(s, 1);
            continue;
        }
        s++;
        if (*s == '%') p.add("%", 1);
        else if (*s == 'i') increment = 1;
        else if (s[0] == 'p' && (s[1] == '1' || s[1] == '2') && s[2] == '%' && s[3] == 'd') {
            const int value = (s[1] == '1' ? p1 : p2) + increment;
            if (value < 0) return false;
            add_decimal(p, static_cast<unsigned>(value));
            s += 3;
        } else return false;
    }
    return true;
}

// A parameterised capability with its values; not ok when the terminal lacks it.
Path param(const char* cap, int p1, int p2 = 0) {
    Path p;
    if (cap == nullptr) p.ok = false;
    else if (!add_plain(p, cap, p1, p2)) {
        p = Path{};
        p.add(tiparm(cap, p1, p2));
    }
    return p;
}

// count repeats of a one-step capability, or its counted form, whichever is shorter.
Path steps(const char* one, const char* counted, int count) {
    Path repeated;
    if (one == nullptr) repeated.ok = false;
    for (int i = 0; i < count && repeated.ok; i++) repeated.add(one);
    return cheaper(repeated, param(counted, count));
}

// Cells from..to - 1 of the row sent again as they are: only plain ASCII characters and whole
// clusters held in the cell (a wide one with its covered half) in the attribute the terminal
// now has; the codes a layer maps to other glyphs, glyphs whose width terminals disagree on and
// cells the display no longer knows never qualify.
Path rewrite(const Cell* shown, int from, int to, int attribute) {
    Path p;
    if (shown == nullptr) p.ok = false;
    for (int c = from; c < to && p.ok;) {
        const Cell& cell = shown[c];
        const unsigned char first = static_cast<unsigned char>(cell.bytes[0]);
        const bool plain = cell.length == 1 && first >= 32 && first < 127;
        const bool glyph = cell.length > 1 && cell.length <= CELL_BYTES && first >= 0x20 &&
                           !glyph_width_uncertain(cell.bytes.data(), static_cast<int>(cell.length), cell.width);
        if (cell.attribute != attribute || c + cell.width > to || !(plain || glyph)) {
            p.ok = false;
            break;
        }
        p.add(cell.bytes.data(), cell.length);
        c += cell.width;
    }
    return p;
}

// Along the row, from column from to column to.
Path horizontal(int from, int to, const Cell* shown, int attribute) {
    const CursorCaps& k = cursor_caps;
    if (from == to) return Path{};
    Path best = param(k.hpa, to);
    if (to < from) best = cheaper(best, steps(k.cub1, k.cub, from - to));
    else best = cheaper(cheaper(best, steps(nullptr, k.cuf, to - from)), rewrite(shown, from, to, attribute));
    if (from > 0 && k.cr != nullptr) {
        Path home;
        home.add(k.cr);
        Path rest = horizontal(0, to, shown, attribute);
        home.add(rest.bytes, rest.n);
        if (!rest.ok) home.ok = false;
        best = cheaper(best, home);
    }
    return best;
}

// Between rows, in the same column.
Path vertical(int from, int to) {
    const CursorCaps& k = cursor_caps;
    if (from == to) return Path{};
    Path best = param(k.vpa, to);
    if (to > from) return cheaper(best, steps(k.cud1, k.cud, to - from));
    return cheaper(best, steps(k.cuu1, k.cuu, from - to));
}

} // namespace

void load_cursor_caps(bool from_terminfo) {
    cursor_caps = ansi_cursor_caps;
    if (!from_terminfo) return;
    auto own = [](const char* name) {
        char* s = tigetstr(name);
        return s == reinterpret_cast<char*>(-1) ? nullptr : usable(s);
    };
    cursor_caps = {own("cr"),  own("home"), own("cud1"), own("cuu1"), own("cub1"), own("cud"),
                   own("cuu"), own("cub"),  own("cuf"),  own("hpa"),  own("vpa")};
}

namespace {

// start, then down the rows and along the target row.
Path via(Path start, int from_row, int from_col, int row, int col, const Cell* shown, int attribute) {
    const Path down = vertical(from_row, row);
    const Path along = horizontal(from_col, col, shown, attribute);
    start.add(down.bytes, down.n);
    start.add(along.bytes, along.n);
    if (!down.ok || !along.ok) start.ok = false;
    return start;
}

} // namespace

std::size_t cheapest_motion(char* out, int from_row, int from_col, int row, int col,
                            const Cell* shown, int attribute) {
    // Down one row to its start, the way to nearly every row of a repaint: a line feed, then a
    // carriage return unless the cursor is in column 0. Where each is one byte no path is
    // shorter (a single byte that changes both row and column could only be home, and the
    // target is not the top row), so the others are not priced.
    const CursorCaps& k = cursor_caps;
    if (from_row >= 0 && from_col >= 0 && row == from_row + 1 && col == 0 && k.cud1 && k.cr &&
        std::strlen(k.cud1) == 1 && std::strlen(k.cr) == 1) {
        out[0] = k.cud1[0];
        if (from_col == 0) return 1;
        out[1] = k.cr[0];
        return 2;
    }
    Path best = param(caps.cup, row, col);
    if (cursor_caps.home != nullptr) {
        Path home;
        home.add(cursor_caps.home);
        best = cheaper(best, via(home, 0, 0, row, col, shown, attribute));
    }
    if (from_row >= 0 && from_col >= 0)
        best = cheaper(best, via(Path{}, from_row, from_col, row, col, shown, attribute));
    std::memcpy(out, best.bytes, best.n);
    return best.n;
}
