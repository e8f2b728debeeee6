// What the lexers share: looking a word up in a sorted list, the blanks at a line's end, and
// the brackets of one line that close what they did not open.
#include <algorithm>
#include <cstring>

#include "display/syntax.h"

bool word_in(std::span<const char* const> sorted, const char* word, int n) {
    // Words that share the first n bytes lie together, the one of exactly n bytes first.
    auto less = [n](const char* a, const char* w) { return std::strncmp(a, w, static_cast<std::size_t>(n)) < 0; };
    auto it = std::lower_bound(sorted.begin(), sorted.end(), word, less);
    for (; it != sorted.end() && std::strncmp(*it, word, static_cast<std::size_t>(n)) == 0; ++it)
        if ((*it)[n] == '\0') return true;
    return false;
}

void mark_trailing_blanks(const char* text, int n, Token* kinds) {
    for (int i = n - 1; i >= 0 && (text[i] == ' ' || text[i] == '\t'); i--) {
        if (kinds[i] == Token::string || kinds[i] == Token::character) return;
        kinds[i] = Token::trailing_blanks;
    }
}

void BracketCheck::opened(char c) {
    if (depth < static_cast<int>(sizeof open)) open[depth] = c;
    depth++;
}

// A closer with nothing open on the line may close what a line above opened: left alone.
void BracketCheck::closed(char c, Token* kind) {
    if (depth == 0) return;
    depth--;
    if (depth >= static_cast<int>(sizeof open)) return;
    char want = open[depth] == '(' ? ')' : open[depth] == '[' ? ']' : '}';
    if (c != want) *kind = Token::mismatch;
}
