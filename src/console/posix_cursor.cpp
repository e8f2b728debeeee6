// Cursor motion on a POSIX terminal: the fewest bytes that take the cursor from where it is to
// where the display wants it, as the best terminal libraries choose them. Every way the terminal
// offers is priced by its bytes - absolute and home, carriage return, line feeds and backspaces,
// relative and single-axis moves - and so is rewriting the cells on the way, which beats any
// escape sequence over a gap of a few cells. Invariant: a path only ever rewrites a cell with
// exactly what the display's image says the terminal shows there, whole characters in the
// attribute in force, so the screen after the path is the screen before it.
//
// The capabilities are read once, when the terminal is set up, into the form they are priced
// by: a move compares sums of a few integers and formats only the path it takes. Pricing every
// candidate by building it was a third of the work of a page-down.
#include <term.h>

#include <cstring>

#include "console/posix_terminal.h"

namespace {

// The ANSI (ECMA-48) forms, for a terminal that terminfo does not know.
constexpr const char* ANSI_CR = "\r";
constexpr const char* ANSI_HOME = "\x1b[H";
constexpr const char* ANSI_CUD1 = "\n";
constexpr const char* ANSI_CUU1 = "\x1b[A";
constexpr const char* ANSI_CUB1 = "\b";
constexpr const char* ANSI_CUD = "\x1b[%p1%dB";
constexpr const char* ANSI_CUU = "\x1b[%p1%dA";
constexpr const char* ANSI_CUB = "\x1b[%p1%dD";
constexpr const char* ANSI_CUF = "\x1b[%p1%dC";
constexpr const char* ANSI_HPA = "\x1b[%i%p1%dG";
constexpr const char* ANSI_VPA = "\x1b[%i%p1%dd";

// The price of a way the terminal lacks; a sum of a few of them still counts as lacking.
constexpr std::size_t NONE = static_cast<std::size_t>(-1) / 8;

// A capability as it is priced. The plain shape nearly every terminal's motions have - text,
// %i before the numbers, %p1%d, %p2%d and %% - costs its fixed bytes and the digits of its
// numbers, and is formatted here: tiparm's general interpreter costs more than choosing a whole
// path. Any other shape is priced and formatted by tiparm.
struct Form {
    const char* cap = nullptr; // null: the terminal lacks it
    bool plain = false;
    std::size_t fixed = 0; // bytes besides the numbers
    int uses[2] = {};      // how often each parameter is printed
    int increment = 0;     // %i: the numbers count from 1
};

// A capability without parameters, with its length.
struct Step {
    const char* cap = nullptr;
    std::size_t length = NONE;
};

struct Motions {
    Form cup, cud, cuu, cub, cuf, hpa, vpa;
    Step cr, home, cud1, cuu1, cub1;
};
Motions motions;

// Walks cap if it has the plain shape, giving each literal byte to text and each printed
// parameter (0 or 1) to number, and telling whether the numbers count from 1; false for any
// other shape.
template <class Text, class Number>
bool walk_plain(const char* cap, Text text, Number number, int& increment) {
    increment = 0;
    bool numbers_seen = false;
    for (const char* s = cap; *s != '\0'; s++) {
        if (*s != '%') {
            text(s);
            continue;
        }
        s++;
        if (*s == '%') {
            text(s);
        } else if (*s == 'i' && !numbers_seen) {
            increment = 1;
        } else if (s[0] == 'p' && (s[1] == '1' || s[1] == '2') && s[2] == '%' && s[3] == 'd') {
            number(s[1] - '1');
            numbers_seen = true;
            s += 3;
        } else {
            return false;
        }
    }
    return true;
}

Form read_form(const char* cap) {
    Form f;
    f.cap = cap;
    if (cap != nullptr)
        f.plain = walk_plain(cap, [&](const char*) { f.fixed++; }, [&](int which) { f.uses[which]++; },
                             f.increment);
    return f;
}

Step read_step(const char* cap) { return cap ? Step{cap, std::strlen(cap)} : Step{}; }

// Rows and columns have at most four digits; anything longer is formatted all the same.
unsigned digits(unsigned value) {
    if (value < 10) return 1;
    if (value < 100) return 2;
    if (value < 1000) return 3;
    unsigned n = 4;
    for (value /= 10000; value != 0; value /= 10) n++;
    return n;
}

// Out of line, so that the plain shape's price, taken a dozen times a move, stays inlined.
[[gnu::noinline]] std::size_t price_by_tiparm(const Form& f, int p1, int p2) {
    const char* s = tiparm(f.cap, p1, p2);
    return s ? std::strlen(s) : NONE;
}

// The values are rows, columns and counts, never below 0.
inline std::size_t price(const Form& f, int p1, int p2 = 0) {
    if (f.cap == nullptr) return NONE;
    if (!f.plain) return price_by_tiparm(f, p1, p2);
    return f.fixed + f.uses[0] * digits(static_cast<unsigned>(p1 + f.increment)) +
           f.uses[1] * digits(static_cast<unsigned>(p2 + f.increment));
}

std::size_t put_decimal(char* out, unsigned value) {
    const std::size_t n = digits(value);
    for (std::size_t i = n; i-- > 0; value /= 10) out[i] = static_cast<char>('0' + value % 10);
    return n;
}

// Only a form that price found the terminal to have.
std::size_t put_form(char* out, const Form& f, int p1, int p2 = 0) {
    std::size_t n = 0;
    int increment = 0;
    if (!f.plain) {
        const char* s = tiparm(f.cap, p1, p2);
        n = std::strlen(s);
        std::memcpy(out, s, n);
        return n;
    }
    const int values[2] = {p1 + f.increment, p2 + f.increment};
    walk_plain(f.cap, [&](const char* s) { out[n++] = *s; },
               [&](int which) { n += put_decimal(out + n, static_cast<unsigned>(values[which])); },
               increment);
    return n;
}

std::size_t put_step(char* out, const Step& s, int times = 1) {
    for (int i = 0; i < times; i++) std::memcpy(out + i * s.length, s.cap, s.length);
    return s.length * static_cast<std::size_t>(times);
}

// The bytes of cells from..to - 1 of the row sent again as they are, NONE when they may not
// be or when they come to limit bytes or more: only plain ASCII characters and whole clusters
// held in the cell (a wide one with its covered half) in the attribute the terminal now has;
// the codes a layer maps to other glyphs, glyphs whose width terminals disagree on and cells
// the display no longer knows never qualify.
std::size_t rewrite_price(const Cell* shown, int from, int to, int attribute, std::size_t limit) {
    if (shown == nullptr) return NONE;
    std::size_t n = 0;
    for (int c = from; c < to;) {
        const Cell& cell = shown[c];
        const unsigned char first = static_cast<unsigned char>(cell.bytes[0]);
        const bool plain = cell.length == 1 && first >= 32 && first < 127;
        const bool glyph = cell.length > 1 && cell.length <= CELL_BYTES && first >= 0x20 &&
                           !glyph_width_uncertain(cell.bytes.data(), static_cast<int>(cell.length), cell.width);
        n += cell.length;
        if (cell.attribute != attribute || c + cell.width > to || !(plain || glyph) || n >= limit)
            return NONE;
        c += cell.width;
    }
    return n;
}

std::size_t put_cells(char* out, const Cell* shown, int from, int to) {
    std::size_t n = 0;
    for (int c = from; c < to; c += shown[c].width) {
        std::memcpy(out + n, shown[c].bytes.data(), shown[c].length);
        n += shown[c].length;
    }
    return n;
}

enum class Way { stay, absolute, one_steps, counted, rewrite };

// The way chosen along one axis, with its price; after_cr: a carriage return first.
struct Axis {
    std::size_t price = NONE;
    Way way = Way::stay;
    bool after_cr = false;
};

// Takes the way when it fits a path and is strictly cheaper: of equal ways the first offered wins.
void offer(Axis& best, std::size_t price, Way way, bool after_cr = false) {
    if (price <= MOTION_MAX && price < best.price) best = {price, way, after_cr};
}

// Along the row, from column from to column to.
Axis horizontal(int from, int to, const Cell* shown, int attribute) {
    const Motions& m = motions;
    Axis best;
    if (from == to) {
        best.price = 0;
        return best;
    }
    offer(best, price(m.hpa, to), Way::absolute);
    if (to < from) {
        offer(best, m.cub1.cap ? m.cub1.length * static_cast<std::size_t>(from - to) : NONE, Way::one_steps);
        offer(best, price(m.cub, from - to), Way::counted);
    } else {
        offer(best, price(m.cuf, to - from), Way::counted);
        offer(best, rewrite_price(shown, from, to, attribute, best.price), Way::rewrite);
    }
    // A carriage return, then forward from column 0: an absolute move after it never wins.
    if (from > 0 && m.cr.cap != nullptr && m.cr.length < best.price) {
        const std::size_t cr = m.cr.length;
        if (to == 0) {
            offer(best, cr, Way::stay, true);
        } else {
            offer(best, cr + price(m.cuf, to), Way::counted, true);
            offer(best, cr + rewrite_price(shown, 0, to, attribute, best.price - cr), Way::rewrite, true);
        }
    }
    return best;
}

std::size_t put_horizontal(char* out, const Axis& a, int from, int to, const Cell* shown) {
    const Motions& m = motions;
    std::size_t n = 0;
    if (a.after_cr) {
        n = put_step(out, m.cr);
        from = 0;
    }
    switch (a.way) {
    case Way::stay: break;
    case Way::absolute: n += put_form(out + n, m.hpa, to); break;
    case Way::one_steps: n += put_step(out + n, m.cub1, from - to); break;
    case Way::counted: n += to < from ? put_form(out + n, m.cub, from - to) : put_form(out + n, m.cuf, to - from); break;
    case Way::rewrite: n += put_cells(out + n, shown, from, to); break;
    }
    return n;
}

// Between rows, in the same column.
Axis vertical(int from, int to) {
    const Motions& m = motions;
    Axis best;
    if (from == to) {
        best.price = 0;
        return best;
    }
    const Step& one = to > from ? m.cud1 : m.cuu1;
    const int count = to > from ? to - from : from - to;
    offer(best, price(m.vpa, to), Way::absolute);
    offer(best, one.cap ? one.length * static_cast<std::size_t>(count) : NONE, Way::one_steps);
    offer(best, price(to > from ? m.cud : m.cuu, count), Way::counted);
    return best;
}

std::size_t put_vertical(char* out, const Axis& a, int from, int to) {
    const Motions& m = motions;
    const int count = to > from ? to - from : from - to;
    switch (a.way) {
    case Way::absolute: return put_form(out, m.vpa, to);
    case Way::one_steps: return put_step(out, to > from ? m.cud1 : m.cuu1, count);
    case Way::counted: return put_form(out, to > from ? m.cud : m.cuu, count);
    default: return 0;
    }
}

// A capability with padding needs the delays it asks for, which a path priced by bytes leaves out.
const char* usable(const char* s) { return s != nullptr && std::strstr(s, "$<") == nullptr ? s : nullptr; }

} // namespace

// The terminal entry's strings are read in place, as term.h names them, and only when setupterm
// found the terminal: a lookup by name (tigetstr) would first build ncurses' table of every name.
void load_cursor_caps(bool from_terminfo) {
    auto own = [from_terminfo](auto entry, const char* ansi) -> const char* {
        if (!from_terminfo) return ansi;
        const char* s = entry();
        return s == reinterpret_cast<const char*>(-1) ? nullptr : usable(s);
    };
    motions = {read_form(caps.cup),
               read_form(own([] { return parm_down_cursor; }, ANSI_CUD)),
               read_form(own([] { return parm_up_cursor; }, ANSI_CUU)),
               read_form(own([] { return parm_left_cursor; }, ANSI_CUB)),
               read_form(own([] { return parm_right_cursor; }, ANSI_CUF)),
               read_form(own([] { return column_address; }, ANSI_HPA)),
               read_form(own([] { return row_address; }, ANSI_VPA)),
               read_step(own([] { return carriage_return; }, ANSI_CR)),
               read_step(own([] { return cursor_home; }, ANSI_HOME)),
               read_step(own([] { return cursor_down; }, ANSI_CUD1)),
               read_step(own([] { return cursor_up; }, ANSI_CUU1)),
               read_step(own([] { return cursor_left; }, ANSI_CUB1))};
}

std::size_t cheapest_motion(char* out, int from_row, int from_col, int row, int col,
                            const Cell* shown, int attribute) {
    const Motions& m = motions;
    // Down one row to its start, the way to nearly every row of a repaint: a line feed, then a
    // carriage return unless the cursor is in column 0 (a backspace would tie from column 1).
    if (from_row >= 0 && from_col >= 0 && row == from_row + 1 && col == 0 && m.cud1.length == 1 &&
        m.cr.length == 1) {
        std::size_t n = put_step(out, m.cud1);
        return from_col == 0 ? n : n + put_step(out + n, m.cr);
    }
    enum class Start { absolute, home, here };
    Start start = Start::absolute;
    std::size_t best = price(m.cup, row, col);
    if (best > MOTION_MAX) best = NONE;
    Axis down, along;
    auto offer_path = [&](Start from, std::size_t first, int r, int c) {
        if (first >= best) return;
        const Axis v = vertical(r, row);
        if (first + v.price >= best) return;
        const Axis h = horizontal(c, col, shown, attribute);
        const std::size_t total = first + v.price + h.price;
        if (total <= MOTION_MAX && total < best) {
            best = total;
            start = from;
            down = v;
            along = h;
        }
    };
    if (m.home.cap != nullptr) offer_path(Start::home, m.home.length, 0, 0);
    if (from_row >= 0 && from_col >= 0) offer_path(Start::here, 0, from_row, from_col);
    if (best == NONE) return 0;
    if (start == Start::absolute) return put_form(out, m.cup, row, col);
    const int r = start == Start::home ? 0 : from_row, c = start == Start::home ? 0 : from_col;
    std::size_t n = start == Start::home ? put_step(out, m.home) : 0;
    n += put_vertical(out + n, down, r, row);
    return n + put_horizontal(out + n, along, c, col, shown);
}
