// The case commands: upper, lower and capitalised words, regions and characters. With the
// mode off they change bytes of linebuf in place, so a line's length never changes. With the
// utf-8 mode on a character takes its full case mapping, which may be longer or shorter (ß
// upper-cases to SS): a change of length goes through insertion and deletion, so marks move
// with the text and a line that would grow too long is refused whole. Each changed character
// flags its line for repainting and marks the buffer modified.
#include <cstring>
#include <string>

#include "base/argument.h"
#include "base/chars.h"
#include "base/handlers.h"
#include "base/settings.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "editing/motion.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

enum class Case { upper, lower, title };

// The character (cluster) of length bytes at linebuf[i] in case `to`: a title case applies to
// its first code point, the others going lower.
std::string cased_cluster(int i, int length, Case to) {
    std::string out;
    for (int k = i; k < i + length;) {
        const bool first = k == i;
        int code;
        k += utf8_decode(linebuf + k, &code);
        CaseKind kind = to == Case::upper ? CaseKind::upper
                        : to == Case::title && first ? CaseKind::title
                                                     : CaseKind::lower;
        int mapped[UNICODE_CASE_MAX];
        const int n = unicode_case(code, kind, mapped);
        for (int m = 0; m < n; m++) {
            char bytes[UTF8_MAX];
            out.append(bytes, static_cast<std::size_t>(utf8_encode(mapped[m], bytes)));
        }
    }
    return out;
}

// With the utf-8 mode on, the character at linebuf[i] (point) in case `to`: gives the length
// of what replaced it, or 0 when it has no other case. Point stays at its start.
int change_utf8_case_at(int i, Case to) {
    int lead;
    utf8_decode(linebuf + i, &lead);
    if (lead == NOT_A_CHAR) return 0; // a byte that is no character has no case
    const int length = char_length(linebuf, i);
    const std::string cased = cased_cluster(i, length, to);
    if (cased.compare(0, std::string::npos, linebuf + i, static_cast<std::size_t>(length)) == 0) return 0;
    Buffer* b = current_buffer;
    if (static_cast<int>(cased.size()) == length) {
        std::memcpy(linebuf + i, cased.data(), cased.size());
        mark_modified();
        return length;
    }
    // In before out: an insertion that does not fit unwinds before anything has changed.
    b->point_char = i;
    insert_char_bytes(cased.c_str(), 1);
    const int after = i + static_cast<int>(cased.size());
    delete_text(Position{b->point_line, after}, Position{b->point_line, after + length});
    b->point_char = i;
    return static_cast<int>(cased.size());
}

// Changes the character at linebuf[i] when it has the other case; gives the length of the text
// now there (the character's own when it did not change), 0 at the end of the line.
int change_case_at(int i, Case to) {
    int c = static_cast<unsigned char>(linebuf[i]);
    if (c == 0) return 0;
    if (text_is_utf8()) {
        int changed = change_utf8_case_at(i, to);
        if (changed == 0) return char_length(linebuf, i);
        current_buffer->point_line->addr |= ADDR_CHANGED;
        return changed;
    }
    int from = to == Case::lower ? C_UPPER : C_LOWER;
    if ((char_class_of(c) & from) == 0) return 1;
    const CharTable& map = to == Case::lower ? lower_case_map : upper_case_map;
    linebuf[i] = static_cast<char>(map[c]);
    mark_modified();
    current_buffer->point_line->addr |= ADDR_CHANGED;
    return 1;
}

bool same_position(Position a, Position b) {
    return a.line == b.line && a.chr == b.chr;
}

// The end of a range as a mark, which moves as a change of case changes the length of text
// before it; deleted however the command ends.
struct RangeEnd {
    Mark* mark;
    explicit RangeEnd(Position p) : mark(mark_new(p.line, p.chr)) {}
    ~RangeEnd() { mark_delete(mark); }
    RangeEnd(const RangeEnd&) = delete;
    RangeEnd& operator=(const RangeEnd&) = delete;
    Position position() const { return {mark->line, mark->chr}; }
};

// Changes the case of every character from a to b (either order); point ends at the later.
void change_range(Position a, Position b, Case to) {
    order_positions(a, b);
    const RangeEnd end(b);
    move_to(a);
    while (!same_position(point_position(), end.position())) {
        Position here = point_position();
        change_case_at(here.chr, to);
        forward_chars(1);
        if (same_position(point_position(), here)) return; // the end of the buffer
    }
}

void case_words(Case to) {
    Position start = point_position();
    move_words(arg_count);
    change_range(start, point_position(), to);
}

// Point goes back where it was: it stays put when it began the region, and when it ended it
// the range leaves it there, after any change of length.
void case_region(Case to) {
    Mark* m = current_mark();
    Position here = point_position();
    Position other{m->line, m->chr};
    const bool point_first = !order_positions(here, other);
    change_range(here, other, to);
    if (point_first) move_to(here);
}

// Capitalises the word at or after point; false at the end of the buffer.
bool capitalize_next_word() {
    Buffer* b = current_buffer;
    skip_to_word(1);
    if (b->point_line == b->last && linebuf[b->point_char] == '\0') return false;
    b->point_char += change_case_at(b->point_char, Case::title);
    while (linebuf[b->point_char] != '\0' && is_word_at(linebuf, b->point_char))
        b->point_char += change_case_at(b->point_char, Case::lower);
    return true;
}

// Upper-cases the character at point and steps past it; false when nothing follows.
bool capitalize_next_char() {
    Buffer* b = current_buffer;
    if (linebuf[b->point_char] != '\0') {
        b->point_char += change_case_at(b->point_char, Case::title);
        return true;
    }
    if (line_next(b->point_line) == nullptr) return false;
    move_to(line_next(b->point_line), 0);
    return true;
}

// Runs step n times from point; a negative n first moves back by `back` (-n) and puts point
// back where it was afterwards.
void repeat_capitalizing(void (*back)(int), bool (*step)()) {
    int n = arg_count;
    Position here = point_position();
    if (n < 0) {
        back(-n);
        n = -n;
    }
    for (int i = 0; i < n; ++i)
        if (!step()) break;
    if (arg_count < 0) move_to(here);
}

} // namespace

void cmd_case_word_upper() {
    case_words(Case::upper);
}

void cmd_case_word_lower() {
    case_words(Case::lower);
}

void cmd_case_region_upper() {
    case_region(Case::upper);
}

void cmd_case_region_lower() {
    case_region(Case::lower);
}

void cmd_case_word_capitalize() {
    repeat_capitalizing([](int n) { move_words(-n); }, capitalize_next_word);
}

void cmd_case_character_capitalize() {
    repeat_capitalizing(backward_chars, capitalize_next_char);
}
