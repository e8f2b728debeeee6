// What a search shows of what it found: the match it landed on and, for incremental search and
// query-replace, every other match of its pattern in the lines drawn. The display asks for
// those while it draws, between the keys of the command, so finding them leaves the match
// registers as the command left them.
#include <cstring>

#include "base/settings.h"
#include "display/colouring.h"
#include "search/search.h"
#include "text/buffer.h"

namespace {

CompiledPattern shown_pattern; // the pattern of the other matches, while they are shown

bool find_shown(const char* text, ByteCount from, ByteCount* start, ByteCount* end) {
    const auto groups_from = group_start;
    const auto groups_to = group_end;
    const char* from_at = match_start;
    const char* to_at = match_end;
    const int from_column = match_start_column, to_column = match_end_column;
    bool found = match_in_text(shown_pattern, text, from, start, end);
    group_start = groups_from;
    group_end = groups_to;
    match_start = from_at;
    match_end = to_at;
    match_start_column = from_column;
    match_end_column = to_column;
    return found;
}

} // namespace

void show_found_text(Line* line, ByteCount start, ByteCount end, const char* others, int mode) {
    if (!highlight_matches || !syntax_colouring) return; // shown only in colour
    MatchFinder finder = nullptr;
    if (others && *others) {
        compile_pattern(others, mode, shown_pattern);
        finder = find_shown;
    }
    show_match(current_buffer, line, start, end, finder);
}

void show_found_match(Line* line, const char* others, int mode) {
    show_found_text(line, ByteCount(match_start_column), ByteCount(match_end_column), others, mode);
}
