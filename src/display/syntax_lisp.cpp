// The Lisp lexer (Emacs Lisp, Common Lisp, Scheme, Clojure alike): comments, nested #| |#
// comments, strings over several lines, characters (?a and #\a), numbers, keywords,
// quoted forms and the names that definitions give. What crosses a line end: a string, and a
// block comment with its depth.
#include <array>
#include <cstring>

#include "display/syntax.h"

namespace {

// The low two bits of a state tell what the line starts in and the bits above them hold the depth
// of a block comment. NORMAL has to stay 0, the state that sync_state gives the first line of a
// buffer.
enum Kind : LexState { NORMAL = 0, STRING = 1, BLOCK = 2 };
constexpr LexState KIND_MASK = 3;
constexpr int DEPTH_SHIFT = 2;
// Openers nested deeper than this are not counted, so the largest state is 255 << 2 | 2 = 1022.
constexpr LexState MAX_DEPTH = 255;

// Kept in strcmp order, because WordSet::has finds words by binary search.
constexpr const char* keywords[] = {
    "and", "case", "catch", "cond", "condition-case", "declare", "defclass", "defconst",
    "defcustom", "defgeneric", "define", "define-syntax", "defmacro", "defmethod", "defn",
    "defpackage", "defparameter", "defstruct", "defsubst", "defun", "defvar", "do", "dolist",
    "dotimes", "flet", "fn", "if", "labels", "lambda", "let", "let*", "letrec", "loop", "ns",
    "or", "prog1", "prog2", "progn", "quote", "recur", "return", "save-excursion", "setf",
    "setq", "throw", "unless", "unwind-protect", "when", "while",
};
// The forms whose next symbol is the name they define.
constexpr const char* definers[] = {
    "defclass", "defconst", "defcustom", "defgeneric", "define", "defmacro", "defmethod", "defn",
    "defparameter", "defstruct", "defsubst", "defun", "defvar",
};
constexpr const char* constants[] = {"#f", "#t", "nil", "t"};
const WordSet keywords_set(keywords);
const WordSet definers_set(definers);
const WordSet constants_set(constants);


// '#', '?', ':' and '|' are not among these, so inside a symbol such as null? they do not end it.
bool delimiter(unsigned char c) { return std::strchr(" \t()[]{}\";'`,", c) != nullptr || c == '\0'; }

// At least one digit is needed, so "+", "-" and "..." stay symbols while "-1.5e3" is a number.
// After a radix prefix such as #x the digits are not checked.
bool numeric(const char* w, int m) {
    int i = (m > 1 && (w[0] == '+' || w[0] == '-')) ? 1 : 0;
    if (m > 2 && w[0] == '#' && std::strchr("xXoObB", w[1])) return true;
    bool digits = false;
    for (; i < m; i++) {
        if (is_digit(w[i])) digits = true;
        else if (!std::strchr("./eE+-", w[i])) return false;
    }
    return digits;
}

struct LispLine {
    const char* t;
    int n;
    Token* kinds;
    int i = 0;
    // Brackets and blanks leave it set, so in (define (square x) the name is square. It lasts only
    // for the line, as no LexState carries it.
    bool naming = false; // the next symbol is a definition's name
    BracketCheck brackets{};

    void paint(int from, int to, Token k) {
        if (kinds) for (int j = from; j < to && j < n; j++) kinds[j] = k;
    }
    // Starts behind the opening quote, or at the line's start when the string began above. A
    // backslash that ends the line takes i to n + 1, hence the clamp.
    bool string_body() {
        int from = i;
        while (i < n && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
        bool closed = i < n;
        if (closed) i++;
        if (i > n) i = n;
        paint(from, i, Token::string);
        return closed;
    }
    // Inside #| |# at depth; gives the depth left at the line's end (0: closed).
    LexState block(LexState depth) {
        int from = i;
        // Both marks are passed two bytes at a time, so the '#' of "|#|" closes and does not also
        // open.
        while (i < n && depth > 0) {
            if (i + 1 < n && t[i] == '|' && t[i + 1] == '#') {
                depth--;
                i += 2;
            } else if (i + 1 < n && t[i] == '#' && t[i + 1] == '|') {
                if (depth < MAX_DEPTH) depth++;
                i += 2;
            } else {
                i++;
            }
        }
        paint(from, i, Token::comment);
        return depth;
    }
    // With a kind other than plain the symbol gets that kind whatever its text. Callers make sure
    // that i is not at a delimiter, so at least one byte is taken.
    void symbol(Token quoted) {
        int from = i;
        while (i < n && !delimiter(t[i])) i += t[i] == '\\' && i + 1 < n ? 2 : 1;
        const char* w = t + from;
        int m = i - from;
        Token k = quoted;
        if (k == Token::plain) {
            // Tested first, so a definition's name is shown as one even when it is also a keyword.
            if (naming) k = Token::function_name;
            else if (numeric(w, m)) k = Token::number;
            else if (*w == ':' || *w == '&' || constants_set.has(w, m)) k = Token::constant;
            else if (keywords_set.has(w, m)) k = Token::keyword;
        }
        // Every symbol sets this anew, so the flag covers just one symbol, and a quoted 'defun
        // does not raise it. A definer must be in keywords too, or it is never looked up here.
        naming = k == Token::keyword && definers_set.has(w, m);
        paint(from, i, k);
    }
    LexState code() {
        while (i < n) {
            unsigned char c = t[i];
            if (c == ';') {
                paint(i, n, Token::comment);
                return NORMAL;
            }
            // Has to come before symbol(), which would take the '#' as a symbol's first byte.
            if (c == '#' && i + 1 < n && t[i + 1] == '|') {
                i += 2;
                paint(i - 2, i, Token::comment);
                // A comment left open at depth 1 gives 2 | 1 << 2 = 6.
                if (LexState depth = block(1)) return BLOCK | depth << DEPTH_SHIFT;
                continue;
            }
            if (c == '"') {
                paint(i, i + 1, Token::string);
                i++;
                if (!string_body()) return STRING;
                continue;
            }
            if ((c == '?' && i + 1 < n) || (c == '#' && i + 1 < n && t[i + 1] == '\\')) {
                int from = i;
                i += c == '?' ? 1 : 2;
                if (i < n && t[i] == '\\') i++;
                // The character itself is taken even if it is a delimiter, as in ?( or #\(, so it
                // opens no bracket or string. The loop below then takes the rest of names such as
                // #\space.
                if (i < n) i++;
                while (i < n && !delimiter(t[i])) i++;
                paint(from, i, Token::character);
                continue;
            }
            if (c == '\'' || c == '`' || (c == '#' && i + 1 < n && t[i + 1] == '\'')) {
                int from = i;
                i += c == '#' ? 2 : 1;
                paint(from, i, Token::constant);
                // Before a list only the quote mark is painted, and the list's contents are lexed
                // as code.
                if (i < n && !delimiter(t[i])) symbol(Token::constant);
                continue;
            }
            if (c == '(' || c == '[' || c == '{') {
                brackets.opened(static_cast<char>(c));
                i++;
                continue;
            }
            if (c == ')' || c == ']' || c == '}') {
                Token k = Token::plain;
                brackets.closed(static_cast<char>(c), &k);
                paint(i, i + 1, k);
                i++;
                continue;
            }
            if (delimiter(c)) {
                i++;
                continue;
            }
            symbol(Token::plain);
        }
        return NORMAL;
    }
};

LexState lex_lisp(const Syntax&, const char* text, int n, LexState in, Token* kinds) {
    if (kinds) std::memset(kinds, 0, static_cast<std::size_t>(n));
    LispLine l{text, n, kinds};
    LexState out = NORMAL;
    if ((in & KIND_MASK) == STRING) {
        if (!l.string_body()) out = STRING;
    } else if ((in & KIND_MASK) == BLOCK) {
        if (LexState depth = l.block(in >> DEPTH_SHIFT)) out = BLOCK | depth << DEPTH_SHIFT;
    }
    // A string or comment from above that is still open has used up the whole line; otherwise the
    // rest is code.
    if (out == NORMAL) out = l.code();
    // Comes after all painting, since it stops at blanks that belong to a string or character.
    if (kinds) mark_trailing_blanks(text, n, kinds);
    return out;
}

// Of block comments only depth 1 is tried when sync_state looks for a state on which all
// candidates agree.
constexpr std::array<LexState, 3> lisp_candidates = {NORMAL, STRING, BLOCK | 1 << DEPTH_SHIFT};

} // namespace

const Syntax lisp_syntax = {"Lisp", lex_lisp, lisp_candidates, nullptr};
