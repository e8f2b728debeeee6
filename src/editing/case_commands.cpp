// The case commands: upper, lower and capitalised words, regions and characters. They change
// characters of linebuf in place, so a line's length never changes and every Position stays
// valid across them; each changed character flags its line for repainting and marks the
// buffer modified.
#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/settings.h"
#include "base/utf8.h"
#include "base/handlers.h"
#include "editing/motion.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

enum class Case { upper, lower };

// With the utf-8 mode on, the character beyond ASCII at linebuf[i] in the other case, which
// has a form of the same length; false when it has no other case.
bool change_utf8_case_at(int i, Case to) {
    int code;
    int length = utf8_decode(linebuf + i, &code);
    int other = to == Case::upper ? utf8_to_upper(code) : utf8_to_lower(code);
    if (other == code) return false;
    char bytes[UTF8_MAX];
    utf8_encode(other, bytes);
    std::memcpy(linebuf + i, bytes, static_cast<std::size_t>(length));
    return true;
}

// Changes the character at linebuf[i] when it has the other case.
void change_case_at(int i, Case to) {
    int c = static_cast<unsigned char>(linebuf[i]);
    if (c == 0) return;
    if (utf_8 && c >= 0x80) {
        if (!change_utf8_case_at(i, to)) return;
    } else {
        int from = to == Case::upper ? C_LOWER : C_UPPER;
        if ((char_class_of(c) & from) == 0) return;
        const CharTable& map = to == Case::upper ? upper_case_map : lower_case_map;
        linebuf[i] = static_cast<char>(map[c]);
    }
    current_buffer->point_line->addr |= ADDR_CHANGED;
    mark_modified();
}

bool same_position(Position a, Position b) {
    return a.line == b.line && a.chr == b.chr;
}

// Changes the case of every character from a to b (either order); point ends at the later.
void change_range(Position a, Position b, Case to) {
    order_positions(a, b);
    move_to(a);
    while (!same_position(point_position(), b)) {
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

void case_region(Case to) {
    Mark* m = current_mark();
    Position here = point_position();
    change_range(here, Position{m->line, m->chr}, to);
    move_to(here);
}

// Capitalises the word at or after point; false at the end of the buffer.
bool capitalize_next_word() {
    Buffer* b = current_buffer;
    skip_to_word(1);
    if (b->point_line == b->last && linebuf[b->point_char] == '\0') return false;
    change_case_at(b->point_char, Case::upper);
    b->point_char = next_char(linebuf, b->point_char);
    while (linebuf[b->point_char] != '\0' && is_word_at(linebuf, b->point_char)) {
        change_case_at(b->point_char, Case::lower);
        b->point_char = next_char(linebuf, b->point_char);
    }
    return true;
}

// Upper-cases the character at point and steps past it; false when nothing follows.
bool capitalize_next_char() {
    Buffer* b = current_buffer;
    change_case_at(b->point_char, Case::upper);
    if (linebuf[b->point_char] != '\0') {
        b->point_char = next_char(linebuf, b->point_char);
        return true;
    }
    if (b->point_line->next == nullptr) return false;
    move_to(b->point_line->next, 0);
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
