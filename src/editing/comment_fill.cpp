// fill-comment: re-formats the block comment around point in the layout of comment-format.
// The decoration of every comment line is stripped, the text is filled as paragraphs with a
// right margin narrowed for the decoration, and the lines are decorated again. The format is
// read completely, and the comment found, before the buffer is touched; the text as it was
// goes to the kill ring, so that yank-pop can put it back.
#include <array>
#include <cstring>
#include <optional>

#include "base/chars.h"
#include "base/loop_state.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "base/handlers.h"
#include "editing/delete.h"
#include "editing/fill.h"
#include "editing/insert.h"
#include "editing/motion.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

constexpr int COMPONENT_SIZE = 20; // 19 characters and the NUL

using Component = std::array<char, COMPONENT_SIZE>;

// comment-format taken apart. The search strings are the opener and closer without their
// surrounding blanks and without newlines.
struct CommentLayout {
    Component opener{};
    Component header{};
    Component trailer{};
    Component closer{};
    bool closer_on_own_line = false;
    Component open_string{};
    Component close_string{};
};

// The character an escape stands for inside component `part` (0 opener ... 3 closer).
char escape_char(char e, int part, const char* at, CommentLayout& layout) {
    switch (e) {
    case 'n':
        if (part == 1 || part == 2)
            abort_command("%%n not allowed in line header or trailer: %s", at);
        if (part == 3) layout.closer_on_own_line = true;
        return '\n';
    case 't':
        return '\t';
    case '%':
        return '%';
    default:
        abort_command("[Unknown comment escape: %%%c]", static_cast<int>(e));
    }
}

void derive_search_string(const Component& from, Component& to) {
    const char* s = from.data();
    s += std::strspn(s, " \t\n");
    int n = 0;
    for (; *s != '\0'; ++s)
        if (*s != '\n') to[n++] = *s;
    while (n > 0 && (to[n - 1] == ' ' || to[n - 1] == '\t'))
        --n;
    to[n] = '\0';
}

CommentLayout read_comment_format() {
    CommentLayout layout;
    std::array<Component*, 4> parts{&layout.opener, &layout.header, &layout.trailer,
                                    &layout.closer};
    int part = 0;
    int length = 0;
    for (const char* f = comment_format; *f != '\0'; ++f) {
        char c = *f;
        if (c == '%') {
            char e = *++f;
            if (e == '!' || e == 'c') {
                if (part == 3) abort_command("too many components");
                if ((e == 'c') != (part == 1))
                    abort_command("wrong separator: %%%c", static_cast<int>(e));
                ++part;
                length = 0;
                continue;
            }
            c = escape_char(e, part, f - 1, layout);
        }
        if (length == COMPONENT_SIZE - 1) abort_command("component too long");
        (*parts[part])[length++] = c;
    }
    derive_search_string(layout.opener, layout.open_string);
    derive_search_string(layout.closer, layout.close_string);
    return layout;
}

// Where the comment around point lies.
struct CommentSpan {
    Position opening; // the start of the opening string
    Position end;     // after the closing string, or point when there is none
    bool closed;
};

// a lies at or before b.
bool not_after(Position a, Position b) {
    return position_before(b, a) == 0;
}

// The search for one of the strings from point; an empty string is never found.
std::optional<Position> find_string(const char* s, int direction) {
    if (*s == '\0') return std::nullopt;
    Position* found = search_pattern(s, direction, MODE_LITERAL);
    if (found == nullptr) return std::nullopt;
    return *found;
}

CommentSpan find_comment(const CommentLayout& layout) {
    const char* open = layout.open_string.data();
    const char* close = layout.close_string.data();
    std::optional<Position> opening = find_string(open, -1);
    if (!opening) abort_command("No opening %s to match to.", open);
    std::optional<Position> closing = find_string(close, -1);
    if (closing && position_before(*opening, *closing) == 1)
        abort_command("[Must be between %s and %s to re-format]", open, close);
    std::optional<Position> next = find_string(open, 1);
    std::optional<Position> after = find_string(close, 1);
    if (next) next->chr -= static_cast<int>(std::strlen(open));
    if (after && (!next || not_after(*after, *next))) return CommentSpan{*opening, *after, true};
    return CommentSpan{*opening, point_position(), false};
}

// Removes the closing string before point; text that followed it on its line goes to a line
// of its own below, so that it is neither filled into the comment nor shut inside it.
void remove_closer(const CommentLayout& layout) {
    Buffer* b = current_buffer;
    Line* line = b->point_line;
    int at = b->point_char;
    delete_text(Position{line, at - static_cast<int>(std::strlen(layout.close_string.data()))},
                Position{line, at});
    if (!text_blank(linebuf + b->point_char)) {
        open_lines(1);
        move_to(line_next(line), 0);
        delete_white_space();
        move_to(line, INT_MAX);
    }
    delete_white_space();
    if (b->point_char == 0 && line_prev(line) != nullptr) delete_chars(-1, 1, false);
}

// Walks over the opener at point, breaking the line where it holds a newline.
void walk_opener(const CommentLayout& layout) {
    Buffer* b = current_buffer;
    for (const char* c = layout.opener.data(); *c != '\0'; ++c) {
        char here = linebuf[b->point_char];
        if (*c == '\n') {
            if (here != '\0' || line_next(b->point_line) == nullptr)
                split_lines(1);
            else
                move_to(line_next(b->point_line), 0);
        } else if ((*c == ' ' || *c == '\t') && here != *c) {
            insert_chars(*c, 1);
        } else if (here != '\0') {
            b->point_char = next_char(linebuf, b->point_char);
        }
    }
}

const char* skip_blanks(const char* s) {
    return s + std::strspn(s, " \t");
}

// Deletes the blanks that follow point on its line.
void delete_blanks_after_point() {
    Buffer* b = current_buffer;
    int at = b->point_char;
    int n = static_cast<int>(std::strspn(linebuf + at, " \t"));
    if (n > 0) delete_text(Position{b->point_line, at}, Position{b->point_line, at + n});
}

// Strips the decoration of the point line from point on: point is at the line's start, or,
// on the opener's line, just after the opener, which must survive whatever it looks like.
void strip_line(const CommentLayout& layout) {
    delete_blanks_after_point();
    const char* header = skip_blanks(layout.header.data());
    int h = static_cast<int>(std::strlen(header));
    while (h > 0 && (header[h - 1] == ' ' || header[h - 1] == '\t'))
        --h;
    Line* line = current_buffer->point_line;
    int at = current_buffer->point_char;
    int common = common_prefix(linebuf + at, header);
    if (h > 0 && common >= h) delete_text(Position{line, at}, Position{line, at + common});
    const char* trailer = layout.trailer.data();
    int t = static_cast<int>(std::strlen(trailer));
    int length = static_cast<int>(std::strlen(linebuf));
    if (t > 0 && length - at > t && std::strcmp(linebuf + length - t, trailer) == 0)
        delete_text(Position{line, length - t}, Position{line, length});
}

// Calls step on every line from point's line through last, with point where it is on the
// first line and at the start of each later one.
template <class Step> void for_lines_through(Line* last, Step step) {
    Line* line = current_buffer->point_line;
    for (;;) {
        step(line);
        if (line == last || line_next(line) == nullptr) return;
        line = line_next(line);
        move_to(line, 0);
    }
}

void decorate(const CommentLayout& layout, Line* last, Line* opener_line, int k) {
    const char* header = layout.header.data();
    const char* bare = skip_blanks(header);
    int lead = static_cast<int>(bare - header);
    for_lines_through(last, [&](Line* line) {
        if (line != opener_line) {
            current_buffer->point_char = 0;
            insert_string(bare);
            current_buffer->point_char = 0;
            indent_to(k + lead);
        }
        move_to(line, INT_MAX);
        if (layout.trailer[0] == '\0') delete_white_space();
        if (line != last) insert_string(layout.trailer.data());
    });
}

void insert_closer(const CommentLayout& layout, int k) {
    const char* closer = layout.closer.data();
    if (!layout.closer_on_own_line &&
        static_cast<int>(std::strlen(closer)) + static_cast<int>(point_column()) > right_margin) {
        split_lines(1);
        indent_to(k);
    }
    for (const char* c = closer; *c != '\0'; ++c) {
        if (*c == '\n') {
            split_lines(1);
            indent_to(k);
        } else {
            insert_chars(static_cast<unsigned char>(*c), 1);
        }
    }
}

// Starts a line at the opener, walks over it and strips the decoration of the text after it
// through text_end; the start of the text is pushed onto the mark ring.
void strip_comment_text(const CommentLayout& layout, const HeldMark& text_end) {
    split_lines(1);
    delete_white_space();
    current_buffer->point_char = 0;
    walk_opener(layout);
    HeldMark text_start;
    // An empty comment leaves its end before the text's start: the text is then empty.
    if (!not_after(text_start.position(), text_end.position()))
        mark_set(text_end.mark, text_start.mark->line, text_start.mark->chr);
    for_lines_through(text_end.mark->line, [&](Line*) { strip_line(layout); });
    push_mark(text_start.mark->line, text_start.mark->chr);
}

void reformat(const CommentLayout& layout, const CommentSpan& span) {
    move_to(span.opening);
    push_point();
    Mark* opener_mark = current_mark();
    const int k = static_cast<int>(point_column());
    move_to(span.end);
    cmd_copy_region();
    if (span.closed) remove_closer(layout);
    std::optional<HeldMark> text_end(std::in_place);
    to_mark(opener_mark);
    strip_comment_text(layout, *text_end);
    to_mark(text_end->mark);
    int width = right_margin - static_cast<int>(std::strlen(layout.header.data())) -
                static_cast<int>(std::strlen(layout.trailer.data())) - k + 2;
    {
        // right-margin narrowed for the fill, and restored however the fill ends.
        Restore<std::int32_t> narrowed(right_margin, width > 10 ? width : 10);
        fill_region_paragraphs(false);
    }
    cmd_pop_mark();
    decorate(layout, text_end->mark->line, line_next(opener_mark->line), k);
    if (layout.closer_on_own_line) insert_string(layout.trailer.data());
    text_end.reset();
    delete_white_space();
    insert_closer(layout, k);
    exchange_point_and_mark();
    move_to(current_buffer->point_line, INT_MAX);
    delete_chars(1, 1, false);
    this_cmd = CMD_REGION_REPLACED;
}

} // namespace

void cmd_fill_comment() {
    CommentLayout layout = read_comment_format();
    CommentSpan span = find_comment(layout);
    reformat(layout, span);
}
