// Fuzz target of the characters of the utf-8 mode: for any bytes, the clusters found walking
// forward are the ones found walking back, the start of the character of every byte is one of
// them, the cell walk takes the same characters with at least one column each, and nothing
// reads past the text's end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/cells.h"
#include "base/settings.h"
#include "base/utf8.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096));
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end()); // a line holds no NUL
    const char* t = text.c_str();
    const int n = static_cast<int>(text.size());
    utf_8 = 1;
    std::vector<int> forward, backward, cells;
    for (int i = 0; i < n; i = next_char(t, i)) forward.push_back(i);
    for (int i = n; i > 0;) {
        i = previous_char(t, i);
        backward.push_back(i);
    }
    std::reverse(backward.begin(), backward.end());
    check(forward == backward);
    for (int i = 0; i < n; i++) {
        const int start = char_start(t, i);
        check(start <= i && next_char(t, start) > i);
        check(std::binary_search(forward.begin(), forward.end(), start));
    }
    CellWalk walk{t};
    for (CharCells c; (cells.push_back(static_cast<int>(walk.at)), walk.next(c));) check(c.columns > 0_col);
    cells.pop_back();
    check(cells == forward);
    return 0;
}
