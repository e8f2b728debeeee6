// The consistency check. A buffer's lines run from first to last linked both ways, each a live
// record (addr not 0, so never also on the free list) counted in use, its text in the store or
// in a visited file; its point line, marks and
// the lines of the windows showing it are among them.
#include "display/consistency.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "display/window.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"
#include "text/line_store.h"

bool consistency_checks = false;

namespace {

using LineSet = std::unordered_set<const Line*>;

[[noreturn]] void broken(const Buffer* b, const char* what) {
    std::fprintf(stderr, "\r\nconsistency check: buffer \"%s\": %s\r\n",
                 b && b->name ? b->name : "?", what);
    std::abort();
}

// Every line of b, checked for its links on the way.
LineSet buffer_lines(const Buffer* b) {
    if (!b->first || !b->last) broken(b, "no first or last line");
    if (line_prev(b->first)) broken(b, "the first line has a line before it");
    if (line_next(b->last)) broken(b, "the last line has a line after it");
    LineSet lines;
    for (const Line* l = b->first;; l = line_next(l)) {
        if (!l) broken(b, "the lines end before the last line");
        if (!line_links_valid(l)) broken(b, "a line's link leads outside the records");
        if (l->addr == 0) broken(b, "a line is a free record");
        if (!address_in_use(l->addr)) broken(b, "a line's text lies outside the store and every visited file");
        if (is_long_text(l->addr))
            if (const char* fault = long_text_fault(l->addr)) broken(b, fault);
        if (!lines.insert(l).second) broken(b, "the lines form a loop");
        if (line_next(l) && line_prev(line_next(l)) != l)
            broken(b, "a line's next does not lead back to it");
        if (l == b->last) break;
    }
    if (static_cast<std::size_t>(buffer_line_count(b)) != lines.size())
        broken(b, "the line count differs from the lines linked");
    return lines;
}

void check_buffer(Buffer* b, const LineSet& lines) {
    if (!lines.contains(b->point_line)) broken(b, "point is not on a line of the buffer");
    if (b->point_char < 0 || b->point_char > line_length(b->point_line))
        broken(b, "point is outside its line");
    for (const Mark* m = b->marks; m; m = m->next) {
        if (!lines.contains(m->line)) broken(b, "a mark is not on a line of the buffer");
        if (m->chr < 0 || m->chr > LONG_LINE_MAX) broken(b, "a mark is outside its line");
    }
}

void check_windows() {
    Window* w = first_window;
    if (!w) return;
    do {
        const Buffer* b = w->buffer;
        if (!b) continue;
        if (!buffer_is_valid(b)) broken(nullptr, "a window shows a buffer that is gone");
        LineSet lines = buffer_lines(b);
        if (!lines.contains(w->top)) broken(b, "a window's top line is not of its buffer");
        if (w != current_window && !lines.contains(w->point_line))
            broken(b, "a window's point line is not of its buffer");
    } while ((w = w->next) != first_window);
}

} // namespace

void check_consistency() {
    if (const char* problem = check_free_lines()) broken(nullptr, problem);
    if (const char* problem = check_line_places()) broken(current_buffer, problem);
    long lines = 0;
    for (Buffer* b = buffer_list; b; b = b->next) {
        const LineSet of_buffer = buffer_lines(b);
        check_buffer(b, of_buffer);
        lines += static_cast<long>(of_buffer.size());
    }
    if (lines > line_records_in_use()) broken(nullptr, "more lines are linked than are counted in use");
    check_windows();
}
