// Paragraphs: classifying lines, finding the paragraph around point, the fill procedure, the
// fill commands, the paragraph motions and auto-fill. A paragraph is a run of lines between
// breaks whose body lines share one indent; its first line may be indented on its own. The
// fill commands copy the text they are about to change into the kill ring first.
#include "editing/fill.h"

#include <cstring>

#include "base/argument.h"
#include "base/loop_state.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "base/handlers.h"
#include "display/message.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "editing/kill_ring.h"
#include "editing/motion.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"

Paragraph paragraph{};
bool fill_argument_flag = false;

int paragraph_indent(Line* line, bool* command_line) {
    if (command_line) *command_line = false;
    if (line == nullptr) return -2;
    const char* text = line_text(line);
    if (string_matches(paragraph_delimiter_pattern, text, 0)) {
        if (text[0] != '\\' || match_end_column != 1) return -1;
        if (command_line) *command_line = true;
        Line* next = line_next(line);
        return next == nullptr || line_text(next)[0] == '\\' ? -1 : 0;
    }
    return indentation_column(text);
}

namespace {

// One classified line; a missing line has indent -2.
struct LineClass {
    Line* line;
    int indent;
    bool command;
};

LineClass classify(Line* line) {
    bool command = false;
    int indent = paragraph_indent(line, &command);
    return LineClass{line, indent, command};
}

bool is_break(const LineClass& c) {
    return c.indent < 0 || c.command;
}

// The head, looking upward from `from` (whose indent is k).
Line* find_head(Line* from, int k) {
    Line* candidate = from;
    for (;;) {
        LineClass above = classify(line_prev(candidate));
        if (above.indent < 0) return candidate;
        if (above.command) return above.line;
        if (above.indent != k) {
            // An indent of its own is this paragraph's first line, unless the line above it
            // shares that indent: then both belong to another paragraph.
            bool other = paragraph_indent(line_prev(above.line)) == above.indent;
            return other ? candidate : above.line;
        }
        candidate = above.line;
    }
}

// The tail: the lines after the second line that keep its indent and are no command lines.
Line* find_tail(Line* second) {
    int body = paragraph_indent(second);
    if (body < 0) return second;
    Line* tail = second;
    for (;;) {
        LineClass next = classify(line_next(tail));
        if (next.indent != body || next.command) return tail;
        tail = next.line;
    }
}

void record_paragraph(Line* head, Line* second) {
    paragraph.head = head;
    paragraph.tail = find_tail(second);
    paragraph.first_indent = paragraph_indent(head);
    paragraph.body_indent = paragraph_indent(second);
}

// Moves point line by line in direction until a line that is no delimiter; aborts silently
// at the end of the buffer.
LineClass skip_delimiters(int direction) {
    Buffer* b = current_buffer;
    LineClass here = classify(b->point_line);
    while (here.indent < 0) {
        Line* next = direction < 0 ? line_prev(here.line) : line_next(here.line);
        if (next == nullptr) abort_command();
        move_to(next, 0);
        here = classify(next);
    }
    return here;
}

// The head and second line of the paragraph holding the non-delimiter line l.
void find_around(const LineClass& l) {
    LineClass prev = classify(line_prev(l.line));
    LineClass next = classify(line_next(l.line));
    int k = l.indent;
    if (l.command || prev.indent < 0) {
        record_paragraph(l.line, is_break(next) ? l.line : next.line);
    } else if (is_break(next) || next.indent == k || prev.indent == k) {
        record_paragraph(find_head(l.line, k), l.line);
    } else if (prev.indent > k && next.indent == paragraph_indent(line_next(next.line))) {
        record_paragraph(l.line, next.line);
    } else if (prev.indent < k) {
        record_paragraph(l.line, next.line);
    } else {
        record_paragraph(prev.line, l.line);
    }
}

} // namespace

void find_paragraph(int direction) {
    bool on_delimiter = paragraph_indent(current_buffer->point_line) < 0;
    LineClass l = skip_delimiters(direction);
    if (on_delimiter && direction > 0) {
        LineClass next = classify(line_next(l.line));
        record_paragraph(l.line, is_break(next) ? l.line : next.line);
        return;
    }
    find_around(l);
}

namespace {

Position line_end(Line* line) {
    return Position{line, line_length(line)};
}

Position later(Position a, Position b) {
    return position_before(a, b) == 1 ? b : a;
}

Position earlier(Position a, Position b) {
    return position_before(a, b) == 1 ? a : b;
}

int fill_margin() {
    return fill_argument_flag ? left_margin : paragraph.body_indent;
}

// Whether a line that is no delimiter lies from `from` through `last`.
bool paragraph_remains(Line* from, Line* last) {
    for (Line* l = from; l != nullptr; l = line_next(l)) {
        if (paragraph_indent(l) >= 0) return true;
        if (l == last) return false;
    }
    return false;
}

// The part of the paragraph just found that lies within the region from `start` to `end`.
// A region ending at column 0 of a line ends, for the fill, at the end of the line before:
// that line's break is not part of what the user marked, so its words must not be joined in.
void range_in_region(Position start, Position end, Position& from, Position& to) {
    from = later(start, Position{paragraph.head, 0});
    to = earlier(end, line_end(paragraph.tail));
    if (to.chr == 0 && to.line != from.line && line_prev(to.line) != nullptr)
        to = line_end(line_prev(to.line));
}

// The fill procedure, word by word over linebuf. Each output line keeps its first word
// whatever its width, so a fill always makes progress and never splits a word.

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool at_or_past(Position p, Position stop) {
    return p.line == stop.line && p.chr >= stop.chr;
}

// The blanks wanted for a run of n (> 1) blanks that begins at `start` between two words:
// two after a sentence end or a colon when space-sentence-2 is on. The line's first character
// is never looked at.
int blanks_wanted(int start) {
    int i = start - 1;
    if (!space_sentence_2 || i == 0) return 1;
    if (linebuf[i] == ':') return 2;
    while (i > 0 && std::strchr("\"')]", linebuf[i]) != nullptr)
        --i;
    if (i == 0) return 1;
    return std::strchr(".?!", linebuf[i]) != nullptr ? 2 : 1;
}

// Moves point over the blanks at point and puts the run before it in order.
void tidy_blanks() {
    Buffer* b = current_buffer;
    int end = b->point_char + static_cast<int>(std::strspn(linebuf + b->point_char, " \t"));
    int start = end;
    bool tab = false;
    while (start > 0 && is_blank(linebuf[start - 1]))
        tab |= linebuf[--start] == '\t';
    b->point_char = end;
    int n = end - start;
    if (n == 0) return;
    int wanted = 1;
    if (start == 0 || linebuf[end] == '\0')
        wanted = 0;
    else if (n > 1)
        wanted = blanks_wanted(start);
    if (n <= wanted && !tab) return;
    Line* line = b->point_line;
    delete_text(Position{line, start}, Position{line, end});
    insert_chars(' ', wanted);
}

// Deletes the line break at the end of the point line; point stays where it is.
void join_next_line() {
    Position here = point_position();
    move_to(here.line, INT_MAX);
    delete_chars(1, 1, false);
    move_to(here);
}

// Breaks the line at point, between two words, and indents the new line to margin. The blanks
// before the break go while the line is whole, so that point never goes back up to the first
// part: leaving the new line would store all the rest of a long line at every break.
void break_line(bool auto_fill, int margin) {
    Buffer* b = current_buffer;
    int from = b->point_char;
    while (from > 0 && is_blank(linebuf[from - 1])) --from;
    if (from < b->point_char) delete_text(Position{b->point_line, from}, point_position());
    split_lines(1);
    Line* lower = b->point_line;
    delete_white_space();
    if (auto_fill && blank_lines_follow()) {
        // Typing into a line followed by empty lines uses up one of them for the new line.
        move_to(lower, INT_MAX);
        join_next_line();
        move_to(lower, 0);
    }
    indent_to(margin);
}

void fill_words(const HeldMark& stop, bool auto_fill, int margin) {
    Buffer* b = current_buffer;
    bool first = true;
    int previous_end = b->point_char;
    for (;;) {
        int word = b->point_char;
        int after = word + static_cast<int>(std::strcspn(linebuf + word, " \t"));
        b->point_char = after;
        if (!first && after > word && display_width(linebuf, ByteCount(after)) > ColumnCount(right_margin)) {
            b->point_char = previous_end;
            break_line(auto_fill, margin);
            first = true;
            continue;
        }
        first = false;
        previous_end = after;
        if (at_or_past(point_position(), stop.position())) return;
        if (linebuf[after] == '\0') {
            // The stop mark always lies ahead, but the end of the buffer ends the walk too.
            if (line_next(b->point_line) == nullptr) return;
            insert_chars(' ', 2);
            join_next_line();
        }
        tidy_blanks();
    }
}

} // namespace

Position fill_range(Position start, Position end, bool auto_fill, int margin) {
    HeldMark back;
    order_positions(start, end);
    // The end is held before the first line is re-indented, so that it moves with that text.
    HeldMark stop(end);
    move_to(start);
    if (paragraph_indent(start.line) >= start.chr) {
        if (fill_argument_flag) {
            current_buffer->point_char = 0;
            indent_to(margin + paragraph.first_indent - paragraph.body_indent);
            fill_argument_flag = false;
        }
        current_buffer->point_char = static_cast<int>(std::strspn(linebuf, " \t"));
    }
    fill_words(stop, auto_fill, margin);
    Position filled_end = stop.position();
    to_mark(back.mark);
    this_cmd = CMD_OTHER;
    last_cmd = CMD_OTHER;
    set_message("");
    return filled_end;
}

void fill_region_paragraphs(bool with_argument) {
    Position point = point_position();
    Position mark = Position{current_mark()->line, current_mark()->chr};
    bool point_first = position_before(point, mark) == 1;
    order_positions(point, mark);
    HeldMark region_start(point);
    HeldMark region_end(mark);
    Position start = point;
    while (paragraph_remains(start.line, region_end.mark->line)) {
        move_to(start);
        find_paragraph(1);
        Position from, to;
        range_in_region(start, region_end.position(), from, to);
        Position done = to;
        if (position_before(from, to) == 1) {
            fill_argument_flag = with_argument;
            done = fill_range(from, to, false, fill_margin());
        }
        Position end = region_end.position();
        Line* next = line_next(done.line);
        if (done.line == end.line || next == nullptr || (next == end.line && end.chr == 0)) break;
        start = Position{next, 0};
    }
    // Point keeps its own end of the region, so that the mark and point still enclose the
    // filled text for a yank-pop that gives the old text back.
    move_to(point_first ? region_start.position() : region_end.position());
}

void cmd_fill_paragraph() {
    // Cleared however the command ends, so no later fill (auto-fill included) sees it.
    Restore<bool> flag(fill_argument_flag, arg_kind != ARG_NONE);
    find_paragraph(-1);
    Position from{paragraph.head, 0};
    Position to = line_end(paragraph.tail);
    insert_lines_copy(from, to, Position{new_kill_entry(), 0}, nullptr);
    fill_range(from, to, false, fill_margin());
}

void cmd_fill_region() {
    cmd_copy_region();
    Restore<bool> flag(fill_argument_flag, false);
    fill_region_paragraphs(arg_kind != ARG_NONE);
    this_cmd = CMD_REGION_REPLACED;
}

namespace {

// Steps back one character; at the start of the buffer there is nowhere to go.
void step_back_or_abort() {
    Buffer* b = current_buffer;
    if (b->point_char > 0)
        b->point_char = previous_char(linebuf, b->point_char);
    else if (line_prev(b->point_line) != nullptr)
        move_to(line_prev(b->point_line), INT_MAX);
    else
        abort_command();
}

void backward_paragraph() {
    Position was = point_position();
    find_paragraph(-1);
    if (was.line == paragraph.head && was.chr == 0) {
        // Already at this paragraph's start: the previous paragraph is the one wanted. One
        // step back lands on its last line or on the delimiters below it, which the search
        // climbs over by itself.
        step_back_or_abort();
        find_paragraph(-1);
    }
    Line* head = paragraph.head;
    move_to(head, 0);
    if (line_prev(head) != nullptr && paragraph_indent(line_prev(head)) < 0)
        move_to(line_prev(head), 0);
}

// False once the end of the buffer is reached.
bool forward_paragraph() {
    find_paragraph(1);
    Line* tail = paragraph.tail;
    if (tail == current_buffer->last) {
        move_to(tail, INT_MAX);
        return false;
    }
    move_to(line_next(tail), 0);
    return true;
}

void move_paragraphs(int n) {
    for (; n < 0; ++n)
        backward_paragraph();
    for (; n > 0; --n)
        if (!forward_paragraph()) return;
}

} // namespace

void cmd_backward_paragraph() {
    move_paragraphs(-arg_count);
}

void cmd_forward_paragraph() {
    move_paragraphs(arg_count);
}

void auto_fill_after_insert(int c) {
    Buffer* b = current_buffer;
    if ((b->minor_modes & MINOR_FILL) == 0 || point_column() < ColumnCount(right_margin)) return;
    if ((c == ' ' || c == '\t') && linebuf[b->point_char] == '\0') return;
    int margin = left_margin;
    if ((b->minor_modes & MINOR_INDENT) != 0)
        margin = indentation_column(linebuf);
    Line* line = b->point_line;
    fill_range(Position{line, 0}, Position{line, static_cast<int>(std::strlen(linebuf))}, true,
               margin);
}
