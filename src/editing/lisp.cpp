// Lisp mode: indentation by the lists around a line, the list of special form names whose body
// indents by two columns, and grind-s-expr, which re-indents a whole list. The special words
// are owned copies that live for the whole run; the list is built on its first use.
#include <cstring>

#include "base/chars.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "editing/fill.h"
#include "editing/insert.h"
#include "editing/sexp.h"
#include "engine/ask.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "base/memory.h"

namespace {

struct LispSpecial {
    char* word;
    LispSpecial* next;
};
LispSpecial* lisp_specials = nullptr;
bool specials_built = false;

void push_special(const char* word) {
    auto* s = static_cast<LispSpecial*>(alloc_or_fail(sizeof(LispSpecial)));
    s->word = copy_string(word);
    s->next = lisp_specials;
    lisp_specials = s;
}

LispSpecial* specials() {
    if (!specials_built) {
        specials_built = true;
        for (const char* w : {"case", "def", "dolist", "fluid-let", "lambda", "let", "lexpr",
                              "macro", "named-l", "nlambda", "prog", "selectq"})
            push_special(w);
    }
    return lisp_specials;
}

// Whether the form name at name begins with a special word (letter case aside).
bool is_special_form(const char* name) {
    for (LispSpecial* s = specials(); s != nullptr; s = s->next)
        if (prefix_equal_folded(s->word, name, static_cast<int>(std::strlen(s->word)))) return true;
    return false;
}

bool is_lisp_word_char(char c) {
    return ((mode_word_class[static_cast<unsigned char>(c)] >> MAJOR_LISP) & 1) != 0;
}

// The column that a line inside the list whose "(" is at text[open] wants.
int lisp_goal(const char* text, int open) {
    int after = open + 1;
    const int after_column = static_cast<int>(display_width(text, ByteCount(after)));
    if (text[after] == '(') return after_column;                // align with the inner list
    if (is_special_form(text + after)) return after_column + 1; // the body of a special form
    int at = after;
    while (text[at] != '\0' && is_lisp_word_char(text[at]))
        ++at;
    if (string_matches("[ \t]*;\\|[ \t]*$", text, at)) return after_column; // the form name
    while (text[at] == ' ')
        ++at;
    return static_cast<int>(display_width(text, ByteCount(at))); // the first argument
}

} // namespace

Position lisp_indent() {
    Position open = match_paren(')', -1, false, true);
    if (open.line == nullptr) return open;
    static LineRoom room_for_text;
    const char* text = line_copy_grow(open.line, room_for_text);
    int goal = lisp_goal(text, open.chr);
    current_buffer->point_char = 0;
    indent_to(goal);
    return open;
}

bool lisp_mode_tab() {
    Buffer* b = current_buffer;
    int length = static_cast<int>(std::strlen(linebuf));
    if (b->point_char != 0 && b->point_char == length) return false;
    int first = static_cast<int>(std::strspn(linebuf, " \t"));
    if (b->point_char > first) {
        HeldMark place;
        b->point_char = first;
        lisp_indent();
        move_to(place.position());
    } else {
        b->point_char = first;
        lisp_indent();
    }
    return true;
}

void cmd_grind_s_expr() {
    if (linebuf[current_buffer->point_char] != '(') abort_command();
    Position start = point_position();
    forward_s_expressions(1);
    Line* end = current_buffer->point_line;
    move_to(start);
    while (current_buffer->point_line != end && line_next(current_buffer->point_line) != nullptr) {
        move_to(line_next(current_buffer->point_line), 0);
        if (!text_blank(linebuf)) lisp_indent();
    }
    move_to(start);
}

void cmd_add_lisp_special() {
    const char* word = ask_string(nullptr, ": %f ");
    if (word == nullptr) return;
    for (LispSpecial* s = specials(); s != nullptr; s = s->next)
        if (std::strcmp(s->word, word) == 0) return;
    push_special(word);
}
