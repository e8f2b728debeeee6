// Searching the current buffer line by line from point, with the wrap that the search commands
// allow, and the few pattern entries built on it. While a buffer search runs, the abort-char
// typed by the user stops it; other typed keys stay queued for the command loop.
#include "search/search.h"

#include "base/settings.h"
#include "engine/keys.h"
#include "display/redisplay.h"
#include "text/buffer.h"
#include "text/line.h"

bool wrap_allowed = false;
char default_search_string[SEARCH_STRING_SIZE] = "";

namespace {

bool typed_abort_char() { return take_typed_abort_char(); }

Line* step(Line* line, int direction) { return direction > 0 ? line_next(line) : line_prev(line); }

// Where the search of the point line L at column c begins (none: go straight to the wrap).
Line* start_line(Line* l, int c, int direction, int& column) {
    if (direction > 0) {
        column = c;
        if (c >= line_length(l) && line_next(l) != nullptr) {
            column = 0;
            return line_next(l);
        }
        return l;
    }
    column = c - 1;
    if (c > 0) return l;
    column = -1;
    return line_prev(l);
}

} // namespace

MatchPollGuard::MatchPollGuard() : saved(match_abort_poll) {
    if (match_abort_poll == nullptr) match_abort_poll = typed_abort_char;
}
MatchPollGuard::~MatchPollGuard() { match_abort_poll = saved; }

Position* search_buffer(int direction, CompiledPattern& pattern) {
    static Position result;
    linebuf_flush();
    MatchPollGuard poll;
    Position point = point_position();
    int column = 0;
    Line* line = start_line(point.line, point.chr, direction, column);
    bool wrapped = false;
    LiteralScan scan;
    const bool scanning = direction > 0 && literal_scan_prepare(pattern, scan);
    for (;;) {
        for (; line != nullptr; line = step(line, direction), column = direction > 0 ? 0 : -1) {
            if (scanning && column == 0) {
                line = literal_scan_next(scan, line, wrapped ? point.line : nullptr);
                if (line == nullptr) break;
            }
            if (wrapped && line == point.line) return nullptr;
            if (search_line(line, column, direction, pattern, 1, -1)) {
                result = {line, direction > 0 ? match_end_column : match_start_column};
                return &result;
            }
        }
        if (wrapped || !wrap_allowed || !wrap_search) return nullptr;
        wrapped = true;
        line = direction > 0 ? current_buffer->first : current_buffer->last;
        column = direction > 0 ? 0 : -1;
    }
}

Position* search_pattern(const char* text, int direction, int mode) {
    if (current_buffer->first == current_buffer->last && line_length(current_buffer->first) == 0)
        return nullptr;
    CompiledPattern pattern;
    compile_pattern(text, mode, pattern);
    return search_buffer(direction, pattern);
}

int looking_at_literal(const char* text) {
    CompiledPattern pattern;
    compile_pattern(text, MODE_LITERAL, pattern);
    clear_group_registers();
    int at = point_position().chr;
    if (!match_alternative(pattern.alternatives[0], linebuf, linebuf + at, nullptr)) return 0;
    match_start = linebuf + at;
    match_start_column = at;
    return 1;
}
