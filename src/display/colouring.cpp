// The attributes of a row's bytes: each token's attribute word, then the match a search landed
// on, the other matches it sees and the region being dragged, laid over them. A token's word
// without a background takes the text attribute's, so that token colours sit on the text's
// own background (on a terminal, its default one). Matches and the region live until the next
// key; each change of them gets a new serial, which the rows they lie on carry in their
// descriptors so that exactly those rows are drawn again.
#include <algorithm>
#include <array>

#include "base/settings.h"
#include "display/colouring.h"
#include "display/syntax.h"
#include "text/line.h"

namespace {

struct ShownMatch {
    const Buffer* buffer = nullptr;
    const Line* line = nullptr;
    int start = 0, end = 0;
    MatchFinder others = nullptr;
};
ShownMatch match;

struct ShownRegion {
    const Buffer* buffer = nullptr;
    Position from{}, to{};
    Position mark{}; // where the drag began, which the mark shows already
};
ShownRegion region;

// Bumped at every change of what is shown; 0 is never used, so an undecorated row differs.
std::uint32_t serial = 1;

void changed() {
    if (++serial == 0) serial = 1;
}

std::uint16_t token_word(Token t) {
    std::int32_t word = text_attribute;
    switch (t) {
    case Token::plain: return static_cast<std::uint16_t>(text_attribute);
    case Token::comment: word = comment_attribute; break;
    case Token::string: word = string_attribute; break;
    case Token::character: word = character_attribute; break;
    case Token::number: word = number_attribute; break;
    case Token::keyword: word = keyword_attribute; break;
    case Token::type: word = type_attribute; break;
    case Token::preprocessor: word = preprocessor_attribute; break;
    case Token::function_name: word = function_name_attribute; break;
    case Token::constant: word = constant_attribute; break;
    case Token::mismatch: word = delimiter_mismatch_attribute; break;
    case Token::trailing_blanks: word = trailing_blanks_attribute; break;
    }
    if ((word & 0xF0) == 0) word |= text_attribute & 0xF0;
    return static_cast<std::uint16_t>(word & 0xFFFF);
}

bool match_on(const Buffer* b, const Line* line) {
    return highlight_matches && match.buffer == b && (match.line == line || match.others);
}

// Whether the region covers some of line, and which columns: [from, to), to -1 the line's end.
bool region_on(const Buffer* b, const Line* line, int* from, int* to) {
    if (region.buffer != b || !region.from.line) return false;
    const Line* first = region.from.line;
    const Line* last = region.to.line;
    if (line == first || line == last) {
        *from = line == first ? region.from.chr : 0;
        *to = line == last ? region.to.chr : -1;
        return true;
    }
    // Between the two: walk down from the first (the region is what the mouse dragged over,
    // at most a screen or so).
    for (const Line* l = line_next(first); l && l != last; l = line_next(l)) {
        if (l == line) {
            *from = 0;
            *to = -1;
            return true;
        }
    }
    return false;
}

void paint(std::uint16_t* attributes, int n, int from, int to, std::uint16_t word) {
    for (int i = std::max(from, 0); i < std::min(to, n); i++) attributes[i] = word;
}

void overlay(const Buffer* b, const Line* line, const char* text, int n, std::uint16_t* attributes) {
    if (match_on(b, line)) {
        if (match.others) {
            ByteCount from, start, end;
            while (from <= ByteCount(n) && match.others(text, from, &start, &end)) {
                from = std::max(end, start + 1_byte); // an empty match shows as one cell
                paint(attributes, n, static_cast<int>(start), static_cast<int>(from),
                      static_cast<std::uint16_t>(other_match_attribute));
            }
        }
        if (match.line == line)
            paint(attributes, n, match.start, std::max(match.end, match.start + 1), static_cast<std::uint16_t>(match_attribute));
    }
    int from, to;
    if (region_on(b, line, &from, &to)) {
        // The mark's own cell is flipped by the highlighted mark already.
        const int mark = highlight_mark && region.mark.line == line ? region.mark.chr : -1;
        for (int i = std::max(from, 0); i < (to < 0 ? n : std::min(to, n)); i++)
            if (i != mark) attributes[i] = static_cast<std::uint16_t>(attributes[i] ^ highlight_attribute);
    }
}

} // namespace

int syntax_number(const Syntax* s) {
    if (s == &c_syntax) return 1;
    if (s == &lisp_syntax) return 2;
    return static_cast<int>((reinterpret_cast<std::uintptr_t>(s) >> 4) % 253) + 3;
}

std::uint32_t row_colour(const Window* w, int k, const Line* line) {
    if (!syntax_colouring) return 0;
    std::uint32_t colour = 0;
    if (const Syntax* s = window_syntax(w))
        colour = window_row_state(w, k) << 8 | static_cast<std::uint32_t>(syntax_number(s));
    int from, to;
    if (match_on(w->buffer, line) || region_on(w->buffer, line, &from, &to)) colour ^= serial << 4 | 0x80000000u;
    return colour;
}

bool line_attributes(const Window* w, int k, const Line* line, const char* text, int n,
                     std::uint16_t* attributes) {
    if (!syntax_colouring || n >= LINEBUF_SIZE) return false;
    const Syntax* s = window_syntax(w);
    int from, to;
    if (!s && !match_on(w->buffer, line) && !region_on(w->buffer, line, &from, &to)) return false;
    if (s) {
        static std::array<Token, LINEBUF_SIZE> kinds;
        s->lex(*s, text, n, window_row_state(w, k), kinds.data());
        std::array<std::uint16_t, TOKEN_KINDS> words;
        for (int t = 0; t < TOKEN_KINDS; t++) words[static_cast<std::size_t>(t)] = token_word(static_cast<Token>(t));
        for (int i = 0; i < n; i++) attributes[i] = words[static_cast<std::size_t>(kinds[static_cast<std::size_t>(i)])];
        // A plain blank after a token shows nothing of the foreground: it keeps the token's
        // colour, which spares the terminal two colour changes (unless blanks are made visible).
        if (!(w->flags & WIN_VISIBLE_SPACES)) {
            for (int i = 1; i < n; i++) {
                if ((text[i] == ' ' || text[i] == '\t') && kinds[static_cast<std::size_t>(i)] == Token::plain &&
                    (attributes[i - 1] & 0xF0) == (attributes[i] & 0xF0))
                    attributes[i] = attributes[i - 1];
            }
        }
    } else {
        std::fill_n(attributes, n, static_cast<std::uint16_t>(text_attribute));
    }
    overlay(w->buffer, line, text, n, attributes);
    return true;
}

void show_match(const Buffer* b, const Line* line, ByteCount start, ByteCount end, MatchFinder others) {
    match = ShownMatch{b, line, static_cast<int>(start), static_cast<int>(end), others};
    changed();
}

void show_region(const Buffer* b, Position a, Position b_end) {
    const Position mark = a;
    order_positions(a, b_end);
    region = ShownRegion{b, a, b_end, mark};
    changed();
}

void clear_shown_matches() {
    if (!match.buffer && !region.buffer) return;
    match = ShownMatch{};
    region = ShownRegion{};
    changed();
}
