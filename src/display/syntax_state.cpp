// The lexer states of what the windows show. Each window keeps the start states of the rows
// it showed last; a new top line is found among them, reached by lexing on from the last of
// them, or synchronised by lexing a bounded stretch above it from every candidate state until
// they agree, so colouring never reads a big buffer from its top. A change to a buffer's text
// drops what it may have made wrong: after an edit inside one line the next pass lexes that
// line again and keeps every state below it that comes out as it was; any other change drops
// the window's states (the next pass synchronises again). A long line is lexed again from the
// last place noted inside it before the edit, not from its start.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/settings.h"
#include "display/colouring.h"
#include "display/syntax.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

struct RowState {
    Line* line;
    DiskAddress addr; // the line's address when its state was worked out
    LexState state;
};

// One window's states: valid while its buffer, language and lines are those it was made for.
struct WindowStates {
    const Window* window;
    const Buffer* buffer;
    int major_mode;
    const char* file_name;
    const Syntax* syntax;
    bool valid;
    std::vector<RowState> rows; // rows shown, and the line after the last
    // Lines among rows whose text changed since (an edit inside one line): the states below
    // them are worked out again, the rest kept.
    std::vector<const Line*> changed;
    std::vector<RowState> previous; // the rows of the pass before, while a pass works
};

// More lines changed than this between two passes: the window's states are worked out afresh.
constexpr std::size_t MAX_CHANGED = 8;

std::vector<WindowStates> windows;

WindowStates& states_of(const Window* w) {
    for (WindowStates& s : windows)
        if (s.window == w) return s;
    // A window seen for the first time: the states of windows deleted since go first.
    std::erase_if(windows, [](const WindowStates& s) { return !in_window_list(s.window); });
    windows.push_back(WindowStates{w, nullptr, -1, nullptr, nullptr, false, {}, {}, {}});
    return windows.back();
}

const WindowStates* find_states(const Window* w) {
    for (const WindowStates& s : windows)
        if (s.window == w) return &s;
    return nullptr;
}

DiskAddress address(const Line* l) { return l->addr & ADDR_MASK; }

// How many lines a synchronisation looks at first; it looks four times further each time the
// candidates still disagree.
constexpr int SYNC_LINES = 128;
// How far on from the last row shown a new top line is reached by lexing.
constexpr int REACH_LINES = 256;

// States that synchronising found, every CHECKPOINT_LINES lines of the stretch it lexed with
// the state known, so that the next synchronisation close by (a page up) starts from one.
// Valid while the buffer's text does not change; at most MAX_CHECKPOINTS a buffer (a long
// stretch keeps those of its last lines, the ones next to where the window is).
struct Checkpoints {
    const Buffer* buffer;
    const Syntax* syntax;
    std::unordered_map<const Line*, RowState> at;
};
std::vector<Checkpoints> checkpoints;
constexpr int CHECKPOINT_LINES = 16;
constexpr long KEEP_LINES = SYNC_LINES / 2; // of a synchronised stretch, those kept as checkpoints
constexpr std::size_t MAX_CHECKPOINTS = 1024;

Checkpoints& checkpoints_of(const Buffer* b, const Syntax& s) {
    auto it = std::find_if(checkpoints.begin(), checkpoints.end(), [b](const Checkpoints& c) { return c.buffer == b; });
    if (it == checkpoints.end()) it = checkpoints.insert(checkpoints.end(), Checkpoints{b, &s, {}});
    if (it->syntax != &s) {
        it->syntax = &s;
        it->at.clear();
    }
    return *it;
}

// The places inside the long lines lexed (display/syntax.h): the state out of such a line
// after an edit is lexed from the last place before it, so a key typed in a line of megabytes
// costs what it changed. Valid while the line keeps its text, lexed from the same state.
struct LineMarks {
    const Buffer* buffer;
    const Line* line;
    DiskAddress addr;
    const Syntax* syntax;
    LexState in;
    std::vector<LexResume> places; // in the order of the line
};
std::vector<LineMarks> line_marks;
constexpr int LONG_LINE = 64 * 1024; // a line this long is lexed from places
constexpr int PLACE_SPACING = 8 * 1024;
constexpr std::size_t MAX_MARKED_LINES = 16;

// The state out of l (buffer b) from the state in at its start.
LexState state_out(const Syntax& s, const Buffer* b, Line* l, LexState in) {
    const char* t = line_text(l);
    const int n = static_cast<int>(std::strlen(t));
    if (n < LONG_LINE || !s.lex_on) return s.lex(s, t, n, in, nullptr);
    auto it = std::find_if(line_marks.begin(), line_marks.end(), [&](const LineMarks& m) { return m.line == l; });
    if (it == line_marks.end()) {
        if (line_marks.size() == MAX_MARKED_LINES) line_marks.erase(line_marks.begin());
        it = line_marks.insert(line_marks.end(), LineMarks{b, l, address(l), &s, in, {}});
    }
    if (it->buffer != b || it->addr != address(l) || it->syntax != &s || it->in != in) {
        *it = LineMarks{b, l, address(l), &s, in, {}};
    }
    std::vector<LexResume>& places = it->places;
    const bool resumed = !places.empty();
    const LexResume from = resumed ? places.back() : LexResume{0, in};
    LexMarks marks{places, PLACE_SPACING, resumed ? from.at + PLACE_SPACING : 0};
    return s.lex_on(s, t, n, in, resumed ? &from : nullptr, marks);
}

// Lexes from..to (exclusive) from state, noting a checkpoint every CHECKPOINT_LINES lines from
// the line record_from lines on.
LexState lex_lines(const Syntax& s, const Buffer* b, Line* from, const Line* to, LexState state,
                   Checkpoints* notes = nullptr, long record_from = 0) {
    long k = 0;
    for (Line* l = from; l && l != to; l = line_next(l), k++) {
        if (notes && k >= record_from && k % CHECKPOINT_LINES == 0) {
            if (notes->at.size() >= MAX_CHECKPOINTS) notes->at.clear();
            notes->at[l] = RowState{l, l->addr & ADDR_MASK, state};
        }
        state = state_out(s, b, l, state);
    }
    return state;
}

// The state at line from a checkpoint at most SYNC_LINES above it, if there is one.
bool from_checkpoint(const Syntax& s, Checkpoints& notes, Line* line, LexState* state) {
    Line* l = line;
    for (int k = 0; l && k <= SYNC_LINES; k++, l = line_prev(l)) {
        auto it = notes.at.find(l);
        if (it != notes.at.end() && it->second.addr == (l->addr & ADDR_MASK)) {
            *state = lex_lines(s, notes.buffer, l, line, it->second.state);
            return true;
        }
    }
    return false;
}

bool ends_in_backslash(Line* l) {
    const char* t = line_text(l);
    std::size_t n = std::strlen(t);
    return n > 0 && t[n - 1] == '\\';
}

// The state at top from what the window showed before, or from a synchronisation.
LexState top_state(const WindowStates& c, const Syntax& s, const Buffer* b, Line* top) {
    if (c.valid && !c.rows.empty()) {
        for (const RowState& r : c.rows)
            if (r.line == top && r.addr == address(top)) return r.state;
        // A top a little way below the rows shown is reached by lexing on from the last of them
        // (found first, so that a top above them costs no lexing).
        const RowState& last = c.rows.back();
        if (last.line && last.addr == address(last.line)) {
            Line* l = last.line;
            for (int k = 0; l && l != top && k < REACH_LINES; k++) l = line_next(l);
            if (l == top) return lex_lines(s, b, last.line, top, last.state);
        }
    }
    return sync_state(s, b, top);
}

} // namespace

void note_colour_change(const Buffer* b, const Line* line, int at) {
    for (Checkpoints& c : checkpoints)
        if (!b || c.buffer == b) c.at.clear();
    std::erase_if(line_marks, [&](const LineMarks& m) { return !b || (m.buffer == b && !line); });
    for (LineMarks& m : line_marks) {
        if (m.buffer != b || m.line != line) continue;
        const int reach = m.syntax->reach;
        std::erase_if(m.places, [&](const LexResume& p) { return p.at + reach >= at; });
    }
    for (WindowStates& c : windows) {
        if ((b && c.buffer != b) || !c.valid) continue;
        auto at = std::find_if(c.rows.begin(), c.rows.end(), [line](const RowState& r) { return r.line == line; });
        if (!line || at == c.rows.end() || c.changed.size() == MAX_CHANGED) c.valid = false;
        else c.changed.push_back(line);
    }
}

LexState sync_state(const Syntax& s, const Buffer* b, Line* line) {
    Checkpoints& notes = checkpoints_of(b, s);
    if (LexState state; from_checkpoint(s, notes, line, &state)) return state;
    for (long span = SYNC_LINES;; span *= 4) {
        Line* from = line;
        long distance = 0;
        for (; distance < span && line_prev(from); distance++) from = line_prev(from);
        for (; line_prev(from) && ends_in_backslash(line_prev(from)); distance++)
            from = line_prev(from);
        if (from == b->first || !line_prev(from)) return lex_lines(s, b, from, line, 0, &notes);
        std::array<LexState, 8> states{};
        const int n = static_cast<int>(std::min<std::size_t>(s.candidates.size(), states.size()));
        std::copy_n(s.candidates.begin(), n, states.begin());
        Line* l = from;
        for (long at = 0; l != line; l = line_next(l), at++) {
            // Agreement can come before a raw string that began above the stretch ends: only the
            // states of the stretch's last lines are kept, the ones a raw string that short
            // leaves right.
            if (std::all_of(states.begin() + 1, states.begin() + n, [&](LexState x) { return x == states[0]; }))
                return lex_lines(s, b, l, line, states[0], &notes, distance - at - KEEP_LINES);
            const char* t = line_text(l);
            const int length = static_cast<int>(std::strlen(t));
            for (int i = 0; i < n; i++) states[i] = s.lex(s, t, length, states[i], nullptr);
        }
        if (std::all_of(states.begin() + 1, states.begin() + n, [&](LexState x) { return x == states[0]; }))
            return states[0];
    }
}

void colour_window(Window* w, int rows) {
    WindowStates& c = states_of(w);
    Buffer* b = w->buffer;
    if (!syntax_colouring || !b || !w->top) {
        c.buffer = nullptr; // chosen again when colouring comes back
        c.syntax = nullptr;
        c.rows.clear();
        return;
    }
    if (c.buffer != b || c.major_mode != b->major_mode || c.file_name != b->file_name) {
        c.buffer = b;
        c.major_mode = b->major_mode;
        c.file_name = b->file_name;
        c.syntax = choose_syntax(b, b->first ? line_text(b->first) : nullptr);
        c.valid = false;
    }
    if (!c.syntax) {
        c.rows.clear();
        return;
    }
    LexState state = top_state(c, *c.syntax, b, w->top);
    std::vector<RowState>& old = c.previous;
    old.swap(c.rows);
    if (!c.valid) old.clear();
    c.rows.clear();
    // Where the old rows stood against the new ones: a window that scrolled keeps the states
    // of the rows it still shows.
    std::size_t shift = 0;
    while (shift < old.size() && old[shift].line != w->top) shift++;
    Line* l = w->top;
    for (int k = 0; k <= rows && l; k++) {
        c.rows.push_back({l, address(l), state});
        if (k == rows) break;
        Line* next = l == b->last ? nullptr : line_next(l);
        // The next state is the old one when this line and its start state are as they were.
        const std::size_t o = shift + static_cast<std::size_t>(k);
        const bool kept = o + 1 < old.size() && old[o].line == l && old[o].addr == address(l) &&
                          old[o].state == state && old[o + 1].line == next &&
                          std::find(c.changed.begin(), c.changed.end(), l) == c.changed.end();
        if (kept) {
            state = old[o + 1].state;
        } else if (next) {
            // The last line's state out starts no row: it is not worked out, which spares a
            // buffer of one long line (a minified file) a scan of all of it at every key.
            state = state_out(*c.syntax, b, l, state);
        }
        l = next;
    }
    c.changed.clear();
    c.valid = true;
}

const Syntax* window_syntax(const Window* w) {
    const WindowStates* c = find_states(w);
    return c ? c->syntax : nullptr;
}

LexState window_row_state(const Window* w, int k) {
    const WindowStates* c = find_states(w);
    if (!c || k < 0 || k >= static_cast<int>(c->rows.size())) return 0;
    return c->rows[static_cast<std::size_t>(k)].state;
}
