// The bracket matcher and the commands that move over balanced expressions and lists. The
// matcher scans copies of the lines from point without moving point, so whatever it finds,
// point, linebuf and the buffer are as they were; its outcome stays in paren_match_state and
// paren_match_position until the next match.
#include "editing/sexp.h"

#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/keys.h"
#include "display/message.h"
#include "display/window.h"
#include "editing/kill_ring.h"
#include "editing/motion.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"

int paren_match_state = MATCH_OK;
Position paren_match_position = {nullptr, 0};

namespace {

constexpr char BRACKET_PAIRS[] = "(){}[]";
constexpr int PAIR_COUNT = 6;

// The partner that a search in direction expects for c, or 0 when c has no neighbour that way
// in the pair string (an opening bracket searched backward, say): then nothing is the partner.
int expected_partner(int c, int direction) {
    const char* at = std::strchr(BRACKET_PAIRS, c);
    int i = static_cast<int>(at - BRACKET_PAIRS) + (direction > 0 ? 1 : -1);
    return i >= 0 && i < PAIR_COUNT ? BRACKET_PAIRS[i] : 0;
}

bool odd_backslashes_before(const char* text, int col) {
    int n = 0;
    while (col - n > 0 && text[col - n - 1] == '\\')
        ++n;
    return n % 2 == 1;
}

enum class Comment { not_seen, inside, outside };

// The state of one scan: what is open where the scan has got to.
struct Scan {
    int direction;
    bool c_mode;
    bool stop_at_column_0;
    int count = 0;
    int quote = 0;
    Comment comment = Comment::not_seen;
    bool went_below = false;
    bool gave_up = false; // stopped at an opening bracket in column 0 without a partner
};

// A slash outside quotes: the comment delimiters it may form with a star beside it.
void scan_slash(Scan& s, const char* text, int col) {
    bool star_before = col > 0 && text[col - 1] == '*';
    bool star_after = text[col + 1] == '*';
    bool enters = s.direction > 0 ? star_after : star_before;
    bool leaves = s.direction > 0 ? star_before : star_after;
    if (leaves && (s.comment == Comment::inside || !enters)) {
        // Leaving a comment never entered: the scan began inside it, and whatever it counted
        // there was commented out.
        if (s.comment == Comment::not_seen) s.count = 0;
        s.comment = Comment::outside;
    } else if (enters) {
        s.comment = Comment::inside;
    }
}

// Looks at one character; true when the scan ends on it.
bool scan_char(Scan& s, const char* text, int col) {
    int c = static_cast<unsigned char>(text[col]);
    if (odd_backslashes_before(text, col)) return false;
    if (s.c_mode && s.quote == 0 && c == '/') {
        scan_slash(s, text, col);
        return false;
    }
    if (s.comment == Comment::inside) return false;
    if (c == '"' || (s.c_mode && c == '\'')) {
        if (s.quote == 0)
            s.quote = c;
        else if (s.quote == c)
            s.quote = 0;
        return false;
    }
    if (s.quote != 0) return false;
    int cls = char_class_of(c);
    if ((cls & (C_OPEN | C_CLOSE)) == 0 || std::strchr(BRACKET_PAIRS, c) == nullptr) return false;
    s.count += (cls & C_OPEN) != 0 ? s.direction : -s.direction;
    if (s.count < 0) s.went_below = true;
    if ((cls & C_OPEN) != 0 && col == 0 && s.stop_at_column_0) {
        s.gave_up = !s.went_below;
        return true;
    }
    return s.went_below;
}

// Scans one line's text from col in the scan's direction; gives the column it ended on or -1.
int scan_line(Scan& s, const char* text, int col) {
    int length = static_cast<int>(std::strlen(text));
    if (s.direction > 0) {
        for (; col < length; ++col)
            if (scan_char(s, text, col)) return col;
    } else {
        for (col = col > length ? length - 1 : col; col >= 0; --col)
            if (scan_char(s, text, col)) return col;
    }
    return -1;
}

// Runs the scan from point; gives where it ended (a position without a line: nowhere).
Position run_scan(Scan& s) {
    static LineRoom room_for_text;
    Position point = point_position();
    Line* line = point.line;
    int col = s.direction > 0 ? point.chr : point.chr - 1;
    while (line != nullptr) {
        const char* text = line_copy_grow(line, room_for_text);
        int at = scan_line(s, text, col);
        if (at >= 0) return Position{line, at};
        line = s.direction > 0 ? line_next(line) : line_prev(line);
        col = s.direction > 0 ? 0 : INT_MAX;
    }
    return Position{nullptr, 0};
}

} // namespace

Position match_paren(int bracket, int direction, bool mismatch_allowed, bool stop_at_column_0) {
    if (bracket == 0 || std::strchr(BRACKET_PAIRS, bracket) == nullptr)
        abort_command("[Cannot match %c's]", bracket);
    direction = direction > 0 ? 1 : -1;
    Scan s{direction, current_buffer->major_mode == MAJOR_C, stop_at_column_0};
    Position end = run_scan(s);
    Position none{nullptr, 0};
    if (s.gave_up) {
        paren_match_state = MATCH_OK;
        paren_match_position = none;
        return none;
    }
    if (!s.went_below) {
        paren_match_state = MATCH_UNBALANCED;
        paren_match_position = none;
        return none;
    }
    int found = static_cast<unsigned char>(line_text(end.line)[end.chr]);
    paren_match_state = found == expected_partner(bracket, direction) ? MATCH_OK : MATCH_MISMATCHED;
    if (direction > 0) ++end.chr;
    paren_match_position = end;
    return paren_match_state == MATCH_OK || mismatch_allowed ? end : none;
}

void report_paren_state() {
    if (paren_match_state == MATCH_MISMATCHED) {
        post_message("[Mismatched parentheses]");
        ring_bell();
    } else if (paren_match_state == MATCH_UNBALANCED) {
        post_message("[Unbalanced parenthesis]");
        ring_bell();
    }
}

namespace {

bool at_buffer_end() {
    return current_buffer->point_line == current_buffer->last &&
           linebuf[current_buffer->point_char] == '\0';
}

bool at_buffer_start() {
    return current_buffer->point_line == current_buffer->first && current_buffer->point_char == 0;
}

void move_over_word(int direction) {
    int& at = current_buffer->point_char;
    if (direction > 0) {
        while (linebuf[at] != '\0' && is_mode_word_at(linebuf, at))
            ++at;
    } else {
        while (at > 0 && is_mode_word_at(linebuf, at - 1))
            --at;
    }
}

// Point is on a bracket that opens a list in direction: move over the whole list.
void move_over_list(int bracket, int direction) {
    Buffer* b = current_buffer;
    if (odd_backslashes_before(linebuf, b->point_char)) unwind_quietly();
    if (direction > 0) ++b->point_char;
    Position found = match_paren(bracket, direction, true, false);
    if (direction > 0) --b->point_char;
    if (found.line != nullptr) move_to(found);
    report_paren_state();
}

} // namespace

void expression_step(int direction, bool words) {
    if (direction < 0) {
        if (at_buffer_start()) return;
        backward_chars(1);
    }
    for (;;) {
        int c = static_cast<unsigned char>(linebuf[current_buffer->point_char]);
        if (words && c != 0 && is_mode_word_at(linebuf, current_buffer->point_char)) {
            move_over_word(direction);
            return;
        }
        if ((char_class_of(c) & (direction > 0 ? C_OPEN : C_CLOSE)) != 0 &&
            std::strchr(BRACKET_PAIRS, c) != nullptr) {
            move_over_list(c, direction);
            return;
        }
        if (direction > 0 ? at_buffer_end() : at_buffer_start()) return;
        forward_chars(direction);
    }
}

namespace {

bool point_at(Position p) {
    return current_buffer->point_line == p.line && current_buffer->point_char == p.chr;
}

// A step that leaves point where it was would do the same again: the count ends there.
void repeat_steps(int count, bool words) {
    int direction = count < 0 ? -1 : 1;
    for (int i = count < 0 ? -count : count; i > 0; --i) {
        Position before = point_position();
        expression_step(direction, words);
        if (point_at(before)) break;
    }
}

void down_list_once() {
    Position* found = search_pattern("[{([\\])}]", 1, MODE_REGEX);
    if (found == nullptr ||
        (char_class_of(static_cast<unsigned char>(line_text(found->line)[found->chr - 1])) &
         C_OPEN) == 0)
        abort_command("[No contained expression]");
    move_to(*found);
}

void backward_up_list_once() {
    Position found = match_paren(')', -1, true, true);
    if (found.line != nullptr)
        move_to(found);
    else
        report_paren_state();
}

void down_or_up(int count) {
    for (int i = count < 0 ? -count : count; i > 0; --i) {
        Position before = point_position();
        if (count > 0)
            down_list_once();
        else
            backward_up_list_once();
        if (point_at(before)) break;
    }
}

} // namespace

void forward_s_expressions(int count) {
    repeat_steps(count, true);
}

void cmd_forward_s_expression() {
    repeat_steps(arg_count, true);
}
void cmd_backward_s_expression() {
    repeat_steps(-arg_count, true);
}
void cmd_forward_list() {
    repeat_steps(arg_count, false);
}
void cmd_backward_list() {
    repeat_steps(-arg_count, false);
}
void cmd_down_list() {
    down_or_up(arg_count);
}
void cmd_backward_up_list() {
    down_or_up(-arg_count);
}

void cmd_kill_s_expression() {
    Position start = point_position();
    forward_s_expressions(arg_count);
    kill_to(start, true);
}

FlashMatch paren_flash_reindent() {
    int mode = current_buffer->major_mode;
    if (mode == MAJOR_C && last_key == '}' && within_indent()) return {true, c_indent(true)};
    if (mode == MAJOR_LISP && last_key == ')' && text_blank(linebuf)) return {true, lisp_indent()};
    return {false, {nullptr, 0}};
}

void paren_flash_show(FlashMatch flash) {
    Buffer* b = current_buffer;
    --b->point_char; // onto the typed bracket, so the search begins before it
    if (!flash.remembered) flash.match = match_paren(last_key, -1, false, true);
    ++b->point_char;
    if (flash.match.line != nullptr) {
        if (line_row_in_window(current_window, flash.match.line) != -1) {
            Position back = point_position();
            move_to(flash.match);
            wait_for_input(paren_flash_delay);
            move_to(back);
        } else {
            post_message("%s", line_text(flash.match.line));
        }
    }
    report_paren_state();
}
