// The motion primitives by characters, lines, words and sentences. They move point only; the
// goal column survives exactly as long as line motions follow each other.
#include "editing/motion.h"

#include <cstring>

#include "base/chars.h"
#include "base/loop_state.h"
#include "base/utf8.h"
#include "display/window.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_places.h"

ColumnCount goal_column;

namespace {

// An empty or blank line, or a ".", "?" or "!" with an optional closing quote or bracket
// before a line end or a blank.
constexpr const char* SENTENCE_PATTERN =
    "^[ \t]*$\\|[?.!]\\{''\\|[\"')\\]]\\|\\}\\{$\\|[ \t]\\}";
constexpr const char* CLOSING_PATTERN = "''\\|[\"')\\]]";

Buffer* buffer() { return current_buffer; }

bool at_line_end() { return linebuf[buffer()->point_char] == '\0'; }

bool at_buffer_end() { return buffer()->point_line == buffer()->last && at_line_end(); }

bool at_buffer_start() {
    return buffer()->point_line == buffer()->first && buffer()->point_char == 0;
}

bool same_place(Position a, Position b) { return a.line == b.line && a.chr == b.chr; }

} // namespace

void forward_chars(int n) {
    if (n < 0) {
        backward_chars(-n);
        return;
    }
    Buffer* b = buffer();
    for (int i = 0; i < n; ++i) {
        if (!at_line_end())
            b->point_char = next_char(linebuf, b->point_char);
        else if (line_next(b->point_line) != nullptr)
            move_to(line_next(b->point_line), 0);
        else
            break;
    }
}

void backward_chars(int n) {
    if (n < 0) {
        forward_chars(-n);
        return;
    }
    Buffer* b = buffer();
    for (int i = 0; i < n; ++i) {
        if (b->point_char > 0)
            b->point_char = previous_char(linebuf, b->point_char);
        else if (line_prev(b->point_line) != nullptr)
            move_to(line_prev(b->point_line), INT_MAX); // the end of that line
        else
            break;
    }
}

// move_lines while long lines wrap: by rows of the current window, the goal a column of a row.
static void move_rows(int direction, int n, int width) {
    Buffer* b = buffer();
    const TextPlace here = place_of_byte(b->point_line, width, b->point_char);
    this_cmd = CMD_LINE_MOTION;
    if (last_cmd != CMD_LINE_MOTION) goal_column = ColumnCount(here.column - here.row_start);
    int moved;
    const WindowRow to = rows_from(b, width, {b->point_line, here.row}, direction * n, &moved);
    if (moved == 0) {
        b->point_char = direction == 1 ? static_cast<int>(std::strlen(linebuf)) : 0;
        return;
    }
    move_to(to.line, 0);
    b->point_char = place_at_row_column(to.line, width, to.part, static_cast<int>(goal_column)).byte;
}

void move_lines(int direction, int n, bool keep_goal) {
    Buffer* b = buffer();
    const int width = current_window && current_window->buffer == b ? wrap_width(current_window) : 0;
    if (keep_goal && width > 0) {
        move_rows(direction, n, width);
        return;
    }
    Line* here = b->point_line;
    Line* target = direction == 1 ? lines_forward(here, n) : lines_backward(here, n);
    if (target == here) {
        b->point_char = direction == 1 ? static_cast<int>(std::strlen(linebuf)) : 0;
        return;
    }
    if (keep_goal) {
        this_cmd = CMD_LINE_MOTION;
        if (last_cmd != CMD_LINE_MOTION) goal_column = point_column();
    }
    move_to(target, 0);
    if (keep_goal) b->point_char = static_cast<int>(char_at_column(target, goal_column));
}

ColumnCount point_column() { return display_width(linebuf, ByteCount(current_buffer->point_char)); }

void move_words(int n) {
    Buffer* b = buffer();
    for (int i = 0; i < n; ++i) {
        skip_to_word(1);
        while (is_word_at(linebuf, b->point_char)) ++b->point_char;
        if (at_buffer_end()) break;
    }
    for (int i = 0; i < -n; ++i) {
        skip_to_word(-1);
        while (b->point_char > 0 && is_word_at(linebuf, b->point_char - 1)) --b->point_char;
        if (at_buffer_start()) break;
    }
    this_cmd = CMD_OTHER;
}

// One forward sentence motion: to just after the next sentence end.
static void forward_sentence() {
    Position start = point_position();
    for (;;) {
        Position* found = search_pattern(SENTENCE_PATTERN, 1, MODE_REGEX);
        if (found == nullptr) {
            to_last_line();
            return;
        }
        Line* match_line = found->line;
        move_to(*found);
        if (!text_blank(linebuf)) {
            Buffer* b = buffer();
            b->point_char = match_start_column + 1;
            if (string_matches(CLOSING_PATTERN, linebuf, b->point_char))
                b->point_char = match_end_column;
            return;
        }
        // A blank line ends the sentence at the end of the line before it, unless that is
        // where the motion began: then the next sentence is the one wanted.
        move_to(match_line, 0);
        backward_chars(1);
        Position here = point_position();
        if (here.line != start.line || here.chr > start.chr) return;
        skip_to_word(1);
        if (same_place(point_position(), here)) return; // nothing but blanks up to the end
        start = point_position();
    }
}

// Skips forward from point to the first word character, but not past limit, which lies ahead:
// true when one comes before limit. Stopping at limit keeps a backward motion that steps back
// over many blank lines linear in what it passes over.
static bool skip_to_word_before(Position limit) {
    Buffer* b = buffer();
    for (;;) {
        const int end = b->point_line == limit.line ? limit.chr : INT_MAX;
        int c = b->point_char;
        while (c < end && linebuf[c] && !is_word_at(linebuf, c))
            ++c;
        b->point_char = c;
        if (c >= end) return false;
        if (linebuf[c]) return true;
        if (!line_next(b->point_line)) return false;
        move_to(line_next(b->point_line), 0);
    }
}

// One backward sentence motion: to the first word character after the previous sentence end.
static void backward_sentence() {
    Position start = point_position();
    for (;;) {
        Position* found = search_pattern(SENTENCE_PATTERN, -1, MODE_REGEX);
        if (found == nullptr) {
            to_first_line();
            return;
        }
        Position match = *found;
        move_to(match);
        // Again when the sentence that begins at the first word after the match is the one
        // point was already at the beginning of: no word comes before start.
        bool again = false;
        if (position_before(match, start) == 1) again = !skip_to_word_before(start);
        else skip_to_word(1);
        if (!again) return;
        move_to(match);
        if (same_place(match, start)) return; // the search found the place it began from
        start = match;
    }
}

// A repetition that leaves point where it was would do the same again: the count ends there.
void forward_sentences(int n) {
    for (int i = 0; i < n; ++i) {
        Position before = point_position();
        forward_sentence();
        if (at_buffer_end() || same_place(point_position(), before)) break;
    }
}

void backward_sentences(int n) {
    for (int i = 0; i < n; ++i) {
        Position before = point_position();
        backward_sentence();
        if (at_buffer_start() || same_place(point_position(), before)) break;
    }
}
