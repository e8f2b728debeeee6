// What the lexers share: looking a word up in a sorted list, the blanks at a line's end, and
// the brackets of one line that close what they did not open.
#include <algorithm>
#include <cstring>

#include "display/syntax.h"

namespace {

// The order of the NUL-ended a against word[0..n): below 0, 0 or above, as strcmp would give.
int compare_word(const char* a, const char* word, int n) {
    for (int k = 0;; k++) {
        if (k == n) return a[k] == '\0' ? 0 : 1;
        if (a[k] != word[k]) return a[k] == '\0' ? -1 : static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(word[k]);
    }
}

} // namespace

WordSet::WordSet(std::span<const char* const> words) : sorted(words) {
    for (const char* w : words) {
        std::size_t n = std::strlen(w);
        if (n < 32 && static_cast<unsigned char>(w[0]) < 128) lengths[static_cast<unsigned char>(w[0])] |= 1u << n;
    }
}

bool WordSet::has(const char* word, int n) const {
    const auto first = static_cast<unsigned char>(word[0]);
    if (n <= 0 || n >= 32 || first >= 128 || !(lengths[first] & (1u << n))) return false;
    auto it = std::lower_bound(sorted.begin(), sorted.end(), word,
                               [n](const char* a, const char* w) { return compare_word(a, w, n) < 0; });
    return it != sorted.end() && compare_word(*it, word, n) == 0;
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
