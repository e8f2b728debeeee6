// Indenting C source by its bracket structure, and the commands that shift the lines of the
// region left or right. A line's indentation is always rebuilt with indent_to, so tabs and
// spaces follow tab-width whatever the line held before.
#include <algorithm>
#include <cstring>

#include "base/argument.h"
#include "base/settings.h"
#include "base/handlers.h"
#include "editing/fill.h"
#include "editing/insert.h"
#include "editing/motion.h"
#include "editing/sexp.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

// The next multiple of the C indentation step above column. A step of 0 (or less) has no
// multiples: the column stays, rather than dividing by zero.
int next_level(int column) {
    const long long inc = c_indentation_increment;
    return inc > 0 ? columns_capped(column + inc - column % inc) : column;
}

// Whether the first n characters of text are all spaces and tabs.
bool text_blank_prefix(const char* text, int n) {
    for (int i = 0; i < n; ++i)
        if (text[i] != ' ' && text[i] != '\t') return false;
    return true;
}

// The column a line inside the list opened at `open` wants; may move point.
int wanted_column(Position open, bool closing_brace) {
    static LineRoom room_for_text;
    const char* text = line_copy_grow(open.line, room_for_text);
    int w = indentation_column(text);
    switch (text[open.chr]) {
    case '(':
        return c_argument_indentation == -1 ? static_cast<int>(display_width(text, ByteCount(open.chr + 1)))
                                            : w + c_argument_indentation;
    case '{':
        // A "{" that ends a statement's first line (if (x) {) indents like the statement.
        if (open.chr > 1 && !text_blank_prefix(text, open.chr - 1)) {
            move_to(open.line, open.chr - 1);
            expression_step(-1, true);
            w = indentation_column(linebuf);
        }
        return closing_brace ? w : next_level(w);
    default:
        return 0;
    }
}

} // namespace

Position c_indent(bool closing_brace) {
    Line* line = current_buffer->point_line;
    Position open = match_paren('}', -1, true, true);
    int state = paren_match_state;
    int w = open.line != nullptr ? wanted_column(open, closing_brace) : 0;
    // The enclosing bracket is the outcome, whatever the step over the statement found.
    paren_match_state = state;
    paren_match_position = open;
    move_to(line, 0);
    int i = indentation_column(linebuf);
    if (!closing_brace && w <= i) w = next_level(i);
    indent_to(w);
    return open;
}

void c_mode_tab() {
    if (within_indent()) {
        c_indent(false);
        return;
    }
    Buffer* b = current_buffer;
    b->point_char += static_cast<int>(std::strspn(linebuf + b->point_char, " \t"));
    indent_to(next_level(static_cast<int>(point_column())));
}

namespace {

void shift_region(int amount) {
    Mark* m = current_mark();
    Position first = point_position();
    Position last{m->line, m->chr};
    order_positions(first, last);
    HeldMark back;
    for (Line* line = first.line;; line = line_next(line)) {
        move_to(line, 0);
        if (linebuf[0] != '\0') {
            const long long goal = static_cast<long long>(indentation_column(linebuf)) + amount;
            indent_to(columns_capped(goal < 0 ? 0 : goal));
        }
        if (line == last.line || line_next(line) == nullptr) break;
    }
    move_to(back.position());
}

int shift_amount() {
    return arg_kind != ARG_NONE ? arg_count : c_indentation_increment;
}

} // namespace

void cmd_shift_region_right() {
    shift_region(shift_amount());
}
void cmd_shift_region_left() {
    shift_region(-std::max(shift_amount(), -INT_MAX));
}
