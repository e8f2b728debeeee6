// Syntax colouring: the lexers that give every byte of a line the kind of token it belongs to,
// and the state they carry from one line to the next. A lexer is a pure function of a line's
// text and the state at its start; the state at a line's start depends only on the lines above
// it, which is what lets the colouring start anywhere (syntax_state.cpp finds that state by
// looking a bounded way up, never from the top of a big buffer).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/types.h"

// The kinds of token, each shown in the attribute of its variable (plain: the text attribute).
enum class Token : std::uint8_t {
    plain,
    comment,
    string,
    character,
    number,
    keyword,
    type,
    preprocessor,
    function_name,
    constant,
    mismatch,
    trailing_blanks,
};
constexpr int TOKEN_KINDS = static_cast<int>(Token::trailing_blanks) + 1;

// What a lexer carries over a line end; 0 is the state at the top of a buffer. Lexers keep it
// below 1 << 24.
using LexState = std::uint32_t;

struct SyntaxDefinition; // a language read from a syntax file (syntax_files.cpp)

// A place inside a line where its lexing can take up again, so that the state out of a long
// line after an edit is lexed from the last place before the edit rather than from the line's
// start: a token's start, and the state there with what the lexer knows of the line so far.
struct LexResume {
    int at;
    LexState state;
};
// The places a lexing notes: the first token start every spacing bytes from next on.
struct LexMarks {
    std::vector<LexResume>& places;
    int spacing;
    int next;
    void note(int i, LexState state) {
        if (i < next) return;
        places.push_back(LexResume{i, state});
        next = i + spacing;
    }
};

// A language. lex colours text[0..n) (kinds has n entries, or is null when only the state out
// is wanted) from the state in and gives the state at the next line's start. candidates are
// the states a line can start in, leaving out those that only follow a line ending in a
// backslash (a synchronisation never starts after such a line).
// lex_on gives the state out of text[0..n) as lex does, from the place from (the line's start
// in the state in when from is null), noting places in marks; null for a lexer that cannot
// take up inside a line. The state at a place depends on the bytes before it and on at most
// reach bytes after it, so an edit at byte p leaves the places before p - reach right.
struct Syntax {
    const char* name;
    LexState (*lex)(const Syntax& syntax, const char* text, int n, LexState in, Token* kinds);
    std::span<const LexState> candidates;
    const SyntaxDefinition* definition; // null for the built-in languages
    LexState (*lex_on)(const Syntax& syntax, const char* text, int n, LexState in, const LexResume* from,
                       LexMarks& marks) = nullptr;
    int reach = 0;
};

extern const Syntax c_syntax;
extern const Syntax lisp_syntax;

// The language a buffer is coloured in: a syntax file's whose file names or first line match,
// else the major mode's (C, Lisp), else none. first_line may be null. The syntax files are
// read at the first call, which the first redisplay makes, after the start-up files.
const Syntax* choose_syntax(const Buffer* b, const char* first_line);

// Shared pieces of the lexers (syntax_lex.cpp).
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool is_word_start(unsigned char c) {
    return c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 128;
}
inline bool is_word_char(unsigned char c) { return is_word_start(c) || is_digit(c); }
// A sorted list of words, with the lengths that words of each first byte have, so that most
// words that are in no list are refused without a search.
struct WordSet {
    std::span<const char* const> sorted;
    std::uint32_t lengths[128] = {}; // bit k: some word of k bytes (k < 32) begins with the byte
    explicit WordSet(std::span<const char* const> words);
    bool has(const char* word, int n) const;
};
// Marks the blanks at the end of text[0..n), unless a string or a character holds them.
void mark_trailing_blanks(const char* text, int n, Token* kinds);
// The brackets of one line: a closer of another kind than the bracket it closes becomes a
// mismatch; one that closes what a line above opened is left alone.
struct BracketCheck {
    char open[64];
    int depth = 0;
    void opened(char c);
    void closed(char c, Token* kind);
};

// The language w's buffer is coloured in at the last colour_window (colouring.h), or null, and
// the state at the start of its row k then.
const Syntax* window_syntax(const Window* w);
LexState window_row_state(const Window* w, int k);
// A small number that tells languages apart in a row's colour.
int syntax_number(const Syntax* s);
// The state at the start of line in b, found from a bounded stretch of the lines above it: the
// lexer runs there from every candidate state until all agree (from the top of the buffer
// when it gets there first).
LexState sync_state(const Syntax& s, const Buffer* b, Line* line);
