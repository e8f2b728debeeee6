// The C and C++ lexer: comments of both kinds, strings and characters with their escapes and
// prefixes, raw strings, numbers of every form (digit separators, hexadecimal floats,
// suffixes), keywords, types, preprocessor lines with their continuations. What crosses a line
// end: a block comment, a raw string (its delimiter kept as a length and a hash), and a
// backslash at the end of a line comment, a string or a directive.
#include <algorithm>
#include <array>
#include <cstring>

#include "display/syntax.h"

namespace {

enum Kind : LexState { NORMAL = 0, BLOCK = 1, LINE_COMMENT = 2, STRING = 3, CHAR = 4, RAW = 5 };
constexpr LexState KIND_MASK = 7;
constexpr LexState PREPROC = 8; // the line goes on with a directive
constexpr int DELIMITER_SHIFT = 4;
constexpr int HASH_SHIFT = 9;
constexpr int MAX_DELIMITER = 16;

LexState raw_state(const char* delimiter, int n) {
    LexState hash = 0;
    for (int i = 0; i < n; i++) hash = (hash * 31 + static_cast<unsigned char>(delimiter[i])) & 0x7FFF;
    return RAW | static_cast<LexState>(n) << DELIMITER_SHIFT | hash << HASH_SHIFT;
}

constexpr const char* keywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "break", "case", "catch", "class", "co_await",
    "co_return", "co_yield", "concept", "const_cast", "consteval", "constexpr", "constinit",
    "continue", "decltype", "default", "delete", "do", "dynamic_cast", "else", "enum", "explicit",
    "export", "extern", "final", "for", "friend", "goto", "if", "inline", "mutable", "namespace",
    "new", "noexcept", "not", "not_eq", "operator", "or", "or_eq", "override", "private",
    "protected", "public", "register", "reinterpret_cast", "requires", "return", "sizeof",
    "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "try", "typedef", "typeid", "typename", "union", "using", "virtual",
    "volatile", "while", "xor", "xor_eq",
};
constexpr const char* types[] = {
    "FILE", "_Bool", "_Complex", "auto", "bool", "char", "char16_t", "char32_t", "char8_t",
    "const", "double", "float", "int", "int16_t", "int32_t", "int64_t", "int8_t", "intptr_t",
    "long", "ptrdiff_t", "short", "signed", "size_t", "ssize_t", "uint16_t", "uint32_t",
    "uint64_t", "uint8_t", "uintptr_t", "unsigned", "void", "wchar_t",
};
constexpr const char* constants[] = {"EOF", "NULL", "false", "nullptr", "true"};
const WordSet keywords_set(keywords);
const WordSet types_set(types);
const WordSet constants_set(constants);


// One line's lexing: the text, the kinds being filled, where it stands.
struct CLine {
    const char* t;
    int n;
    Token* kinds;
    int i = 0;
    bool directive; // the line is (or continues) a preprocessor directive
    BracketCheck brackets{};
    LexMarks* marks = nullptr;

    void paint(int from, int to, Token k) {
        if (kinds) for (int j = from; j < to && j < n; j++) kinds[j] = k;
    }
    // Whether the two characters a b stand at i.
    bool at(char a, char b) const { return i + 1 < n && t[i] == a && t[i + 1] == b; }
    bool ends_in_backslash() const { return n > 0 && t[n - 1] == '\\'; }
    Token code_kind(Token k) const { return directive && k == Token::plain ? Token::preprocessor : k; }

    // From i inside a block comment: gives true when it closed on this line.
    bool block_comment() {
        int from = i;
        while (i < n && !at('*', '/')) {
            const void* star = std::memchr(t + i + 1, '*', static_cast<std::size_t>(n - i - 1));
            i = star ? static_cast<int>(static_cast<const char*>(star) - t) : n;
        }
        bool closed = i < n;
        if (closed) i += 2;
        paint(from, i, Token::comment);
        return closed;
    }
    // From i inside a quoted text ending at quote: gives true when it closed.
    bool quoted(char quote, Token k) {
        int from = i;
        while (i < n && t[i] != quote) i += t[i] == '\\' ? 2 : 1;
        bool closed = i < n;
        if (closed) i++;
        if (i > n) i = n;
        paint(from, i, k);
        return closed;
    }
    // From i inside a raw string with this state's delimiter: true when it closed.
    bool raw(LexState state) {
        int length = (state >> DELIMITER_SHIFT) & 31;
        int from = i;
        for (; i < n; i++) {
            if (t[i] != ')' || i + 1 + length >= n || t[i + 1 + length] != '"') continue;
            if (raw_state(t + i + 1, length) == (state & ~PREPROC)) {
                i += length + 2;
                paint(from, i, Token::string);
                return true;
            }
        }
        paint(from, n, Token::string);
        return false;
    }
    void number() {
        int from = i;
        i++;
        while (i < n) {
            unsigned char c = t[i];
            if ((c == '+' || c == '-') && (t[i - 1] | 0x20) == 'e' && !(t[from + 1] == 'x' || t[from + 1] == 'X')) i++;
            else if ((c == '+' || c == '-') && (t[i - 1] | 0x20) == 'p') i++;
            else if (c == '\'' && i + 1 < n && is_word_char(t[i + 1])) i++;
            else if (is_word_char(c) || c == '.') i++;
            else break;
        }
        paint(from, i, code_kind(Token::number));
    }
    // An identifier, or the prefix of a string, character or raw string. Gives the state when
    // a raw string stays open at the line's end, else NORMAL.
    LexState word() {
        int from = i;
        while (i < n && is_word_char(t[i])) i++;
        int m = i - from;
        const char* w = t + from;
        bool prefix = (m == 1 && (*w == 'L' || *w == 'u' || *w == 'U')) || (m == 2 && !std::strncmp(w, "u8", 2));
        bool raw_prefix = m >= 1 && w[m - 1] == 'R' && (m == 1 || (m == 2 && (*w == 'L' || *w == 'u' || *w == 'U')) ||
                                                         (m == 3 && !std::strncmp(w, "u8", 2)));
        if (raw_prefix && i < n && t[i] == '"') {
            int d = i + 1;
            while (d < n && d - i - 1 <= MAX_DELIMITER && t[d] != '(' && t[d] != ' ' && t[d] != ')' && t[d] != '\\' && t[d] != '"') d++;
            if (d < n && t[d] == '(' && d - i - 1 <= MAX_DELIMITER) {
                LexState s = raw_state(t + i + 1, d - i - 1);
                paint(from, d + 1, Token::string);
                i = d + 1;
                return raw(s) ? NORMAL : s;
            }
        }
        if (prefix && i < n && (t[i] == '"' || t[i] == '\'')) {
            Token k = t[i] == '"' ? Token::string : Token::character;
            paint(from, i, k);
            return NORMAL; // the quote itself is lexed next
        }
        Token k = Token::plain;
        if (keywords_set.has(w, m)) k = Token::keyword;
        else if (types_set.has(w, m)) k = Token::type;
        else if (constants_set.has(w, m)) k = Token::constant;
        else {
            int j = i;
            while (j < n && (t[j] == ' ' || t[j] == '\t')) j++;
            if (j < n && t[j] == '(' && !directive) k = Token::function_name;
        }
        paint(from, i, code_kind(k));
        return NORMAL;
    }
    // The directive's name after '#', and an include's <file> as a string.
    void directive_start() {
        int from = i++;
        while (i < n && (t[i] == ' ' || t[i] == '\t')) i++;
        int name = i;
        while (i < n && is_word_char(t[i])) i++;
        paint(from, i, Token::preprocessor);
        bool include = (i - name == 7 && !std::strncmp(t + name, "include", 7)) ||
                       (i - name == 6 && !std::strncmp(t + name, "import", 6));
        if (!include) return;
        while (i < n && (t[i] == ' ' || t[i] == '\t')) i++;
        if (i < n && t[i] == '<') {
            int open = i;
            while (i < n && t[i] != '>') i++;
            if (i < n) i++;
            paint(open, i, Token::string);
        }
    }

    // Lexes from i in code; gives the state at the line's end.
    LexState code() {
        while (i < n) {
            if (marks) marks->note(i, directive ? PREPROC : NORMAL);
            unsigned char c = t[i];
            if (c == ' ' || c == '\t') {
                i++;
                continue;
            }
            if (at('/', '/')) {
                paint(i, n, Token::comment);
                return ends_in_backslash() ? LINE_COMMENT | (directive ? PREPROC : 0) : NORMAL;
            }
            if (at('/', '*')) {
                i += 2;
                paint(i - 2, i, Token::comment);
                if (!block_comment()) return BLOCK | (directive ? PREPROC : 0);
                continue;
            }
            if (c == '"' || c == '\'') {
                Token k = c == '"' ? Token::string : Token::character;
                paint(i, i + 1, k);
                i++;
                if (!quoted(static_cast<char>(c), k) && ends_in_backslash())
                    return (c == '"' ? STRING : CHAR) | (directive ? PREPROC : 0);
                continue;
            }
            if (is_digit(c) || (c == '.' && i + 1 < n && is_digit(t[i + 1]))) {
                number();
                continue;
            }
            if (is_word_start(c)) {
                if (LexState open = word(); open != NORMAL) return open | (directive ? PREPROC : 0);
                continue;
            }
            if (c == '(' || c == '[' || c == '{') brackets.opened(static_cast<char>(c));
            if (c == ')' || c == ']' || c == '}') {
                Token k = Token::plain;
                brackets.closed(static_cast<char>(c), &k);
                paint(i, i + 1, code_kind(k));
            } else if (c != ' ' && c != '\t') {
                paint(i, i + 1, code_kind(Token::plain));
            }
            i++;
        }
        return directive && ends_in_backslash() ? PREPROC : NORMAL;
    }
};

// Lexes l's line from its start in the state in.
LexState lex_line(CLine& l, LexState in) {
    const char* text = l.t;
    const int n = l.n;
    LexState out = NORMAL;
    switch (in & KIND_MASK) {
    case BLOCK:
        if (!l.block_comment()) out = in;
        break;
    case LINE_COMMENT:
        l.paint(0, n, Token::comment);
        l.i = n;
        out = l.ends_in_backslash() ? in : NORMAL;
        break;
    case STRING:
    case CHAR:
        if (!l.quoted((in & KIND_MASK) == STRING ? '"' : '\'', (in & KIND_MASK) == STRING ? Token::string : Token::character))
            out = l.ends_in_backslash() ? in : NORMAL;
        break;
    case RAW:
        if (!l.raw(in)) out = in;
        break;
    default:
        break;
    }
    if (out == NORMAL && l.i < n) {
        if (!l.directive) {
            int j = l.i;
            while (j < n && (text[j] == ' ' || text[j] == '\t')) j++;
            if (j < n && text[j] == '#' && l.i == 0) {
                l.directive = true;
                l.i = j;
                l.directive_start();
            }
        }
        out = l.code();
    } else if (out == NORMAL && l.directive && l.ends_in_backslash()) {
        out = PREPROC;
    }
    return out;
}

LexState lex_c(const Syntax&, const char* text, int n, LexState in, Token* kinds) {
    if (kinds) std::memset(kinds, 0, static_cast<std::size_t>(n));
    CLine l{text, n, kinds, 0, (in & PREPROC) != 0};
    const LexState out = lex_line(l, in);
    if (kinds) mark_trailing_blanks(text, n, kinds);
    return out;
}

// A place is code at a token's start; what the line knows there is whether it is a directive.
LexState lex_c_on(const Syntax&, const char* text, int n, LexState in, const LexResume* from, LexMarks& marks) {
    if (!from) {
        // Whether the line is a directive is seen at its first non-blank, however far in: no
        // place stands before it, so an edit there leaves none.
        int first = 0;
        while (first < n && (text[first] == ' ' || text[first] == '\t')) first++;
        marks.next = std::max(marks.next, first + 1);
        CLine l{text, n, nullptr, 0, (in & PREPROC) != 0};
        l.marks = &marks;
        return lex_line(l, in);
    }
    CLine l{text, n, nullptr, from->at, (from->state & PREPROC) != 0};
    l.marks = &marks;
    return l.code();
}

// The furthest a token's lexing reads past its end: a raw string's prefix looks for its
// delimiter and '(' (17 bytes), a number's digit separator one byte.
constexpr int C_REACH = MAX_DELIMITER + 4;

// A line start can be in a block comment (inside a directive or not) or a raw string, none of
// which the line before shows; raw strings are left to the lines above the sync (a raw string
// longer than the lines looked at is the one case the candidates cannot see).
constexpr std::array<LexState, 3> c_candidates = {NORMAL, BLOCK, BLOCK | PREPROC};

} // namespace

const Syntax c_syntax = {"C", lex_c, c_candidates, nullptr, lex_c_on, C_REACH};
