// The lexers line by line (the kinds they give each byte and whether a state is left open for
// the next line), and the synchronisation that finds a line's start state from the lines just
// above it: after random edits it must agree with lexing the whole buffer from the top.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display/colouring.h"
#include "display/syntax.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "text_fixture.h"

namespace {

using text_fixture::in_fresh_editor;

// One letter a byte: . plain, c comment, s string, h character, n number, k keyword, t type,
// p preprocessor, f function name, o constant, m mismatch, b trailing blank.
std::string letters(const std::vector<Token>& kinds) {
    static const char code[] = ".cshnktpfomb";
    std::string s;
    for (Token k : kinds) s += code[static_cast<int>(k)];
    return s;
}

// The last of lines lexed from the top: its letters, and whether it leaves a state open.
struct Lexed {
    std::string kinds;
    bool open;
};
Lexed lex_last(const Syntax& syntax, const std::vector<std::string>& lines) {
    LexState state = 0;
    std::vector<Token> kinds;
    for (const std::string& l : lines) {
        kinds.assign(l.size(), Token::plain);
        state = syntax.lex(syntax, l.c_str(), static_cast<int>(l.size()), state, kinds.data());
    }
    return {letters(kinds), state != 0};
}

struct Case {
    std::vector<std::string> lines; // the state coming in is what the lines before the last leave
    const char* kinds;
    bool open;
};

void expect_cases(const Syntax& syntax, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Lexed got = lex_last(syntax, c.lines);
        EXPECT_EQ(got.kinds, c.kinds) << c.lines.back();
        EXPECT_EQ(got.open, c.open) << c.lines.back();
    }
}

TEST(CLexer, LinesFromTheStateTheLinesAboveLeave) {
    expect_cases(c_syntax, {
        {{"int x = 42;"}, "ttt.....nn.", false},
        {{"return f(a, 'b');"}, "kkkkkk.f....hhh..", false},
        {{"s = \"a\\\"b\" // done"}, "....ssssss.ccccccc", false},
        {{"/* open"}, "ccccccc", true},
        {{"/* open", "still */ if"}, "cccccccc.kk", false},
        {{"x /* a */ y"}, "..ccccccc..", false},
        {{"#define X(a) \\"}, "ppppppp.pppp.p", true},
        {{"#define X(a) \\", "  (a + 1)"}, "..pp.p.np", false},
        {{"#include <stdio.h> // io"}, "pppppppp.sssssssss.ccccc", false},
        {{"  # if 0"}, "..pppp.n", false},
        {{"p = R\"x(raw"}, "....sssssss", true},
        {{"p = R\"x(raw", "still )\" )x\"; y"}, "ssssssssssss...", false},
        {{"u8\"s\" L'c' U\"t\""}, "sssss.hhhh.ssss", false},
        {{"0x1Fu 1'000'000 1.5e-3f .5 0x1p+3"}, "nnnnn.nnnnnnnnn.nnnnnnn.nn.nnnnnn", false},
        {{"// a \\", "still comment"}, "ccccccccccccc", false},
        {{"\"one \\", "two\" x"}, "ssss..", false},
        {{"a[(b])"}, "....mm", false},
        {{"x = nullptr;  "}, "....ooooooo.bb", false},
        {{"template <typename T> struct S"}, "kkkkkkkk..kkkkkkkk....kkkkkk..", false},
    });
}

TEST(LispLexer, LinesFromTheStateTheLinesAboveLeave) {
    expect_cases(lisp_syntax, {
        {{"(defun foo (x) ; note"}, ".kkkkk.fff.....cccccc", false},
        {{"(setq a 'b :c 12 nil)"}, ".kkkk...oo.oo.nn.ooo.", false},
        {{"(message \"two"}, ".........ssss", true},
        {{"(message \"two", "lines\" x)"}, "ssssss...", false},
        {{"#| a #| b |# c"}, "cccccccccccccc", true},
        {{"#| a #| b |# c", "|# (if ?a #\\b)"}, "cc..kk.hh.hhh.", false},
        {{"(a]"}, "..m", false},
        {{"`(,x) #'car"}, "o.....ooooo", false},
    });
}

// Random C text from pieces that open and close what crosses line ends, a buffer made of it,
// and random edits; after each edit the start state of random lines, found by synchronising,
// must be the one that lexing from the top gives. Raw strings open rarely and close within a
// few lines, as in code: one longer than the lines a synchronisation looks at is beyond it.
const char* const pieces[] = {
    "int a = 1;", "/* open", "close */ x;", "/* one */", "// line", "// cont \\", "\"str\"",
    "\"open \\", "#define M \\", "#if X", "#endif", ")d\" y;", "'c'", "f(a, b);",
    "}", "{", "* / */", "/*", "*/", "\\", "R\"(in)\" x", ")\"",
};

std::string random_line(std::mt19937& rng) {
    if (rng() % 200 == 0) return "x = R\"d(raw";
    std::uniform_int_distribution<int> piece(0, std::size(pieces) - 1), count(0, 3);
    std::string line;
    for (int n = count(rng); n > 0; n--) line += std::string(pieces[piece(rng)]) + " ";
    if (!line.empty() && rng() % 3 == 0) line.pop_back(); // some lines end in what they hold
    return line;
}

void check_sync(const Syntax& syntax, std::mt19937& rng) {
    Buffer* b = current_buffer;
    std::vector<Line*> lines;
    for (Line* l = b->first; l; l = line_next(l)) lines.push_back(l);
    std::vector<LexState> from_top(lines.size());
    LexState state = 0;
    for (std::size_t i = 0; i < lines.size(); i++) {
        from_top[i] = state;
        const char* t = line_text(lines[i]);
        state = syntax.lex(syntax, t, static_cast<int>(std::strlen(t)), state, nullptr);
    }
    for (int k = 0; k < 20; k++) {
        std::size_t i = rng() % lines.size();
        ASSERT_EQ(sync_state(syntax, b, lines[i]), from_top[i]) << "line " << i + 1;
    }
}

TEST(SyntaxSync, AgreesWithLexingFromTheTopAfterRandomEdits) {
    in_fresh_editor([] {
        std::mt19937 rng(28);
        text_fixture::set_text({"int main() {"});
        Buffer* b = current_buffer;
        Line* last = b->first;
        for (int i = 0; i < 2000; i++) {
            last = line_insert_after(b, last);
            last->addr = line_store(random_line(rng).c_str());
        }
        for (int edit = 0; edit < 60; edit++) {
            std::vector<Line*> lines;
            for (Line* l = b->first; l; l = line_next(l)) lines.push_back(l);
            Line* at = lines[rng() % lines.size()];
            // Each edit tells the colour states of itself, as the store's change notes do.
            if (rng() % 2) {
                line_set_text(b, at, line_store(random_line(rng).c_str()));
                note_colour_change(b, at, 0);
            } else {
                Line* added = line_insert_after(b, at);
                added->addr = line_store(random_line(rng).c_str());
                note_colour_change(b, nullptr, 0);
            }
            check_sync(c_syntax, rng);
        }
    });
}

TEST(SyntaxSync, LispStringsAndCommentsFromAnywhere) {
    in_fresh_editor([] {
        // Block comments open and close in turn: nested ones, rare in Lisp code, are beyond what
        // a synchronisation looks for.
        std::mt19937 rng(5);
        const char* lisp[] = {"(defun f (x)", "\"doc", "string\"", "#| block", "; c", "(a b)", "?\\\"", ")", "#| a |# b"};
        text_fixture::set_text({"(progn"});
        Buffer* b = current_buffer;
        Line* last = b->first;
        bool in_block = false;
        for (int i = 0; i < 1000; i++) {
            last = line_insert_after(b, last);
            const char* text = lisp[rng() % std::size(lisp)];
            if (in_block) text = rng() % 4 ? "comment text" : "end |#";
            in_block = (in_block && std::strcmp(text, "end |#") != 0) || std::strcmp(text, "#| block") == 0;
            last->addr = line_store(text);
        }
        check_sync(lisp_syntax, rng);
    });
}

// A line of many kilobytes is lexed on from the places noted inside it: after each edit, the
// state the line below starts in must be the one lexing the whole line from its start gives.
// Each case edits at a byte (negative: from the end) by deleting some bytes, then typing some.
TEST(SyntaxLongLine, TheStateBelowAnEditedLongLineIsThatOfTheWholeLine) {
    const std::string code(100000, 'x');
    struct Edit {
        int at, deleted;
        const char* typed;
    };
    struct Case {
        std::string line;
        std::vector<Edit> edits;
    };
    std::string words;
    for (int i = 0; words.size() < 100000; i++) words += "int a" + std::to_string(i) + " = 0x1f; ";
    std::string escapes;
    while (escapes.size() < 100000) escapes += "\"\\\"\\\\\" ";
    const std::vector<Case> cases = {
        // Typed at the end, then a comment opened before places and closed after them.
        {words, {{-1, 0, "/* x"}, {-1, 0, " */"}, {50000, 0, "/*"}, {90000, 0, "*/"}, {50000, 2, ""}}},
        // A string over the places, its opening quote taken away and put back.
        {"x = \"" + code + "\" y; /*", {{-1, 0, "z"}, {4, 1, ""}, {4, 0, "\""}, {-3, 0, "\""}}},
        // Escaped quotes and backslashes across places; one backslash more turns every quote.
        {escapes, {{-1, 0, "\"\\"}, {30001, 0, "\\"}, {30001, 1, ""}, {70000, 0, "\"/*"}}},
        // A directive is told by the first non-blank, however far in.
        {std::string(70000, ' ') + "x = 1; \\", {{70000, 0, "#"}, {70000, 1, ""}, {-1, 0, " "}}},
        // A raw string opened next to a place, and its delimiter changed.
        {words + "R\"ab(" + code, {{-1, 0, ")ab\" q"}, {static_cast<int>(words.size()) + 3, 0, "c"}}},
        // A place right after a word R (at 8193, where a quote begins a string): a '(' typed
        // after the quote's "ab makes them a raw string, and the place wrong.
        {"x" + std::string(8191, ' ') + "R\"ab\" " + code, {{8196, 0, "("}}},
    };
    in_fresh_editor([&] {
        for (std::size_t k = 0; k < cases.size(); k++) {
            text_fixture::set_text({cases[k].line.c_str(), "int below;"});
            Buffer* b = current_buffer;
            Line* line = b->first;
            Line* below = line_next(line);
            for (const Edit& e : cases[k].edits) {
                sync_state(c_syntax, b, below); // notes the places the edit may leave
                const int length = line_length(line);
                move_to(line, e.at < 0 ? length + 1 + e.at : e.at);
                if (e.deleted) delete_chars(1, e.deleted, false);
                if (*e.typed) insert_char_bytes(e.typed, 1); // as keys are typed
                const char* t = line_text(line);
                const LexState whole = c_syntax.lex(c_syntax, t, static_cast<int>(std::strlen(t)), 0, nullptr);
                ASSERT_EQ(sync_state(c_syntax, b, below), whole) << "case " << k << " at " << e.at;
            }
        }
    });
}

} // namespace
