// The place tables: for a few long texts (the point line in linebuf, stored lines by address),
// a place noted every `step` bytes of the walks made over them (PLACE_STEP, doubled whenever a
// table would pass MAX_PLACES, so that a table of the longest line stays small), in each width
// asked for, and the places just before the last few looked for. A walk starts from the last of
// them before what it looks for, so it crosses at most a step more than the distance it is
// asked about, and next to nothing when asked again about point or a row it was asked about
// before. Short texts keep no table: a walk over them is as cheap as a look-up.
#include "text/line_places.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/chars.h"
#include "base/settings.h"
#include "base/utf8.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr int PLACE_STEP = 256;
constexpr std::size_t MAX_PLACES = 65536;
constexpr int PLACE_TABLES = 4;
constexpr int RECENT_PLACES = 4;

struct PlaceTable {
    bool used = false;
    bool in_linebuf = false;
    DiskAddress addr = 0; // the stored text's, when not in linebuf
    int width = 0;
    int utf8 = 0;
    int tabs = 0;
    std::uint64_t last_use = 0;
    int step = PLACE_STEP;
    std::vector<TextPlace> places; // by byte, places[0] the text's start
    TextPlace recent[RECENT_PLACES]; // each the text's start when not in use
    int next_recent = 0;
};

PlaceTable tables[PLACE_TABLES];
std::uint64_t use_clock = 0;
int changes_from = INT_MAX;

bool matches(const PlaceTable& t, bool in_linebuf, DiskAddress addr, int width) {
    return t.used && t.in_linebuf == in_linebuf && (in_linebuf || t.addr == addr) && t.width == width &&
           t.utf8 == text_is_utf8() && t.tabs == tab_width;
}

PlaceTable& table_for(Line* line, const char* text, int width) {
    const bool in_linebuf = text == linebuf;
    const DiskAddress addr = in_linebuf ? 0 : line->addr & ADDR_MASK;
    PlaceTable* oldest = &tables[0];
    for (PlaceTable& t : tables) {
        if (matches(t, in_linebuf, addr, width)) {
            t.last_use = ++use_clock;
            return t;
        }
        if (!t.used || (oldest->used && t.last_use < oldest->last_use)) oldest = &t;
    }
    PlaceTable& t = *oldest;
    t = PlaceTable{true, in_linebuf, addr, width, text_is_utf8(), tab_width, ++use_clock, PLACE_STEP, {TextPlace{}}, {}, 0};
    return t;
}

// Every other place goes and the step doubles.
void thin_out(PlaceTable& t) {
    std::size_t kept = 1;
    for (std::size_t i = 2; i < t.places.size(); i += 2) t.places[kept++] = t.places[i];
    t.places.resize(kept);
    t.step *= 2;
}

// A walk over line in rows of width, settled at the first character for which beyond(place)
// is false (beyond: the place looked for lies after it; false from some place on), with prev
// the character before it (its byte -1 when there is none).
struct FoundWalk {
    RowWalk walk;
    TextPlace prev;
};

// A byte shown as one cell of its own whatever surrounds it, in either mode, when the byte
// after it is one as well (in the mode an ASCII character joins a mark that follows it).
bool plain_byte(unsigned char c) {
    return c >= 0x20 && c < 0x7F && (char_class[c] & C_PRINT);
}

// How many plain steps a walk settled at here can take at once: over bytes that are plain and
// followed by a plain byte, staying on here's row and before byte limit. A step over one of them
// adds one column and changes nothing else, so the run's places are known without walking it.
int plain_run(const char* text, const TextPlace& here, int width, int limit) {
    int end = here.byte;
    if (width > 0) limit = std::min(limit, here.byte + (here.row_start + width - 1 - here.column));
    limit = std::min(limit, here.byte + (INT_MAX / 2 - here.column));
    while (end < limit && plain_byte(static_cast<unsigned char>(text[end])) &&
           plain_byte(static_cast<unsigned char>(text[end + 1])))
        ++end;
    return end - here.byte;
}

template <typename Beyond> FoundWalk walk_until(Line* line, int width, Beyond beyond) {
    const char* text = line_text(line);
    FoundWalk f{RowWalk{text, width, TextPlace{}}, TextPlace{-1, 0, 0, 0}};
    PlaceTable* table = nullptr;
    if (strnlen(text, PLACE_STEP) == PLACE_STEP) {
        table = &table_for(line, text, width);
        // The last noted place that the one looked for lies after: it is where the walk starts.
        auto after = std::partition_point(table->places.begin() + 1, table->places.end(), beyond);
        f.walk.here = *(after - 1);
        for (const TextPlace& p : table->recent)
            if (p.byte > f.walk.here.byte && beyond(p)) f.walk.here = p;
    }
    f.walk.settle();
    while (beyond(f.walk.here)) {
        // A run of plain bytes is crossed at once when the place looked for lies beyond its
        // last byte (beyond holds from the start up to some place, so it holds for all of it);
        // the run stops where the table notes its next place, so the same places are noted.
        const int limit = table ? table->places.back().byte + table->step : INT_MAX;
        if (const int n = plain_run(text, f.walk.here, width, limit); n > 1) {
            TextPlace last = f.walk.here;
            last.byte += n - 1;
            last.column += n - 1;
            if (beyond(last)) {
                f.prev = last;
                f.walk.here = TextPlace{last.byte + 1, last.column + 1, last.row, last.row_start};
                f.walk.settle();
                if (table && f.walk.here.byte >= limit) {
                    table->places.push_back(f.walk.here);
                    if (table->places.size() > MAX_PLACES) thin_out(*table);
                }
                continue;
            }
            // The place lies inside the run: found by halving, as each place of it is known.
            const TextPlace first = f.walk.here;
            const auto place = [&first](int k) {
                return TextPlace{first.byte + k, first.column + k, first.row, first.row_start};
            };
            int low = 0, high = n - 1; // beyond holds at low and not at high
            while (high - low > 1) {
                const int mid = low + (high - low) / 2;
                (beyond(place(mid)) ? low : high) = mid;
            }
            f.prev = place(high - 1);
            f.walk.here = place(high);
            f.walk.settle();
            break;
        }
        const TextPlace at = f.walk.here;
        if (!f.walk.advance()) break;
        f.prev = at;
        if (table && f.walk.here.byte >= table->places.back().byte + table->step) {
            table->places.push_back(f.walk.here);
            if (table->places.size() > MAX_PLACES) thin_out(*table);
        }
    }
    if (table && f.prev.byte > 0) {
        table->recent[table->next_recent] = f.prev;
        table->next_recent = (table->next_recent + 1) % RECENT_PLACES;
    }
    return f;
}

} // namespace

TextPlace place_of_byte(Line* line, int width, int byte) {
    return walk_until(line, width, [byte](const TextPlace& p) { return p.byte < byte; }).walk.here;
}

int line_rows(Line* line, int width) { return place_of_byte(line, width, INT_MAX).row + 1; }

TextPlace first_on_row(Line* line, int width, int row, int* length) {
    const FoundWalk f = walk_until(line, width, [row](const TextPlace& p) { return p.row < row; });
    *length = static_cast<int>(f.walk.cells.length);
    return f.walk.here;
}

bool line_has_row(Line* line, int width, int row) {
    int length;
    return first_on_row(line, width, row, &length).row >= row;
}

RowStart row_start(Line* line, int width, int row) {
    const FoundWalk f = walk_until(line, width, [row](const TextPlace& p) { return p.row < row; });
    const TextPlace& first = f.walk.here;
    if (f.prev.byte < 0 || (first.row == row && first.column == first.row_start)) return {first, 0};
    // The row begins inside the character before: the rows it crosses are whole widths.
    const int row_column = f.prev.row_start + (row - f.prev.row) * width;
    return {f.prev, row_column - f.prev.column};
}

TextPlace place_at_row_column(Line* line, int width, int row, int column) {
    const auto beyond = [row, column](const TextPlace& p) {
        return p.row < row || (p.row == row && p.column - p.row_start <= column);
    };
    const FoundWalk f = walk_until(line, width, beyond);
    const TextPlace& here = f.walk.here;
    if (beyond(here) || f.prev.byte < 0) return here; // the line's end
    // The last character that begins on the row at or before the column; a row that only
    // goes on with a character begun before gives its first own character.
    if (f.prev.row == row || here.row > row) return f.prev;
    return here;
}

// A place depends on the bytes before it and on the code point that begins at it (a mark
// joins the character before), so those within a code point's length of the change go too. In
// rows it also depends on its own character's width, which a code point joining it changes (a
// variation selector makes a character two columns wide): then its whole character and the code
// point after must lie before the change. Either text, before or after the change, tells alike.
void linebuf_changed(int from) {
    changes_from = std::min(changes_from, from);
    for (PlaceTable& t : tables) {
        if (!t.used || !t.in_linebuf) continue;
        const bool rows = t.width > 0;
        // A place at or past the change is not read: linebuf may now be a shorter text.
        const auto unmoved = [from, rows](const TextPlace& p) {
            if (p.byte + UTF8_MAX > from) return false;
            return !rows || p.byte + static_cast<int>(char_cells(linebuf, ByteCount(p.byte), ColumnCount(p.column)).length) + UTF8_MAX <= from;
        };
        t.places.erase(std::partition_point(t.places.begin() + 1, t.places.end(), unmoved), t.places.end());
        for (TextPlace& p : t.recent)
            if (!unmoved(p)) p = TextPlace{};
    }
}

int linebuf_changes_from() { return changes_from; }
void linebuf_changes_seen() { changes_from = INT_MAX; }

// Only linebuf's tables can go wrong, by an edit that was not told: a stored text never changes.
const char* check_line_places() {
    for (const PlaceTable& t : tables) {
        if (!t.used || !t.in_linebuf || t.utf8 != text_is_utf8() || t.tabs != tab_width) continue;
        RowWalk w{linebuf, t.width, TextPlace{}};
        w.settle();
        std::vector<TextPlace> noted = t.places;
        noted.insert(noted.end(), std::begin(t.recent), std::end(t.recent));
        std::sort(noted.begin(), noted.end(), [](const TextPlace& a, const TextPlace& b) { return a.byte < b.byte; });
        for (const TextPlace& p : noted) {
            while (w.here.byte < p.byte && w.advance()) {
            }
            if (w.here.byte != p.byte || w.here.column != p.column || w.here.row != p.row ||
                w.here.row_start != p.row_start)
                return "a noted place in a long line differs from a walk from the line's start";
        }
    }
    return nullptr;
}
