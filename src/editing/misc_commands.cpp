// Small editing commands: the date, a key's octal code, the length of a string literal,
// transposing characters and lines, going to a line by number, the first non-blank character,
// and setting the fill margins from point. Each works on the current buffer's point line; the
// only one that moves line texts, transpose-lines, exchanges stored addresses without storing
// any text anew.
#include <cstring>
#include <string>

#include "base/argument.h"
#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "base/handlers.h"
#include "engine/keys.h"
#include "display/message.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "editing/motion.h"
#include "engine/ask.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

// Shows text now and keeps it through the next key.
template <class... A> void show_now(const char* format, const A&... a) {
    post_message_now(format, a...);
    keep_message = true;
}

void insert_octal(int key) {
    char text[8];
    format_message(text, sizeof text, "\\%03o", key);
    insert_string(text);
}

// The length of the literal whose contents begin at text[at], or -1 without a closing quote.
int literal_length(const char* text, int at) {
    int count = 0;
    while (text[at] != '"') {
        if (text[at] == '\0') return -1;
        if (text[at] == '\\') {
            ++at;
            if (text[at] == '\0') return -1;
            int digits = 0;
            while (digits < 3 && (char_class_of(static_cast<unsigned char>(text[at])) & C_DIGIT))
                ++at, ++digits;
            if (digits == 0) at = next_code_point(text, at);
        } else {
            at = next_code_point(text, at);
        }
        ++count;
    }
    return count;
}

// Marks whose line got a shorter text stay within it.
void clamp_marks(Line* line) {
    int length = line_length(line);
    for (Mark* m = current_buffer->marks; m != nullptr; m = m->next)
        if (m->line == line && m->chr > length) m->chr = length;
}

} // namespace

void cmd_date() {
    show_now(": %f %s", time_string(nullptr, nullptr, 0, -1));
}

void cmd_character_to_octal_insert() {
    int key = prompt_key();
    insert_octal(key);
    // 255 begins a PC key: its second code follows and is inserted the same way.
    if (key == 255) insert_octal(read_key_echoing());
}

void cmd_string_length() {
    int at = current_buffer->point_char;
    while (at >= 0 && !(linebuf[at] == '"' && (at == 0 || linebuf[at - 1] != '\\')))
        --at;
    int length = at < 0 ? -1 : literal_length(linebuf, at + 1);
    if (length < 0) abort_command("Where are the quotes?");
    show_now("%d characters", length);
}

void cmd_transpose_characters() {
    Buffer* b = current_buffer;
    if (b->point_char == 0) abort_command();
    if (linebuf[b->point_char] == '\0') {
        int before = previous_char(linebuf, b->point_char);
        if (before == 0) abort_command();
        b->point_char = before;
    }
    int start = previous_char(linebuf, b->point_char);
    // A character is a whole cluster in the mode, of any length.
    const std::string moved(linebuf + start, static_cast<std::size_t>(b->point_char - start));
    delete_chars(-1, 1, false);
    forward_chars(1);
    insert_char_bytes(moved.c_str(), 1);
}

void cmd_transpose_lines() {
    Buffer* b = current_buffer;
    Line* line = b->point_line;
    if (line == b->first) return;
    linebuf_flush();
    // The repaint flag goes with both texts: each row now shows another text.
    const DiskAddress above = line_prev(line)->addr;
    line_set_text(b, line_prev(line), line->addr | ADDR_CHANGED);
    line_set_text(b, line, above | ADDR_CHANGED);
    linebuf_reload();
    clamp_marks(line);
    clamp_marks(line_prev(line));
    if (line_next(line) != nullptr)
        move_to(line_next(line), 0);
    else
        b->point_char = static_cast<int>(std::strlen(linebuf));
    mark_modified();
    linebuf_dirty = false;
}

void cmd_goto_line() {
    int n = arg_kind == ARG_NONE ? ask_number("Line: ", "1", 10) : arg_count;
    Buffer* b = current_buffer;
    // 0 counts as 1; -(n + 1) keeps the most negative number from overflowing.
    Line* target = n >= 0 ? lines_forward(b->first, n - 1) : lines_backward(b->last, -(n + 1));
    push_point_if_far(target);
    move_to(target, 0);
}

void cmd_first_non_blank() {
    current_buffer->point_char = static_cast<int>(std::strspn(linebuf, " \t"));
}

void cmd_left_margin_here() {
    const int column = static_cast<int>(point_column());
    if (column >= right_margin) abort_command("[Left margin must be left of right margin]");
    left_margin = column;
}

void cmd_right_margin_here() {
    const int column = static_cast<int>(point_column());
    if (column <= left_margin) abort_command("[Right margin must be right of left margin]");
    right_margin = column;
}
