// The motion commands. Each repeats its motion arg_count times, a negative count moving the
// other way; only the line commands fail, and only at the very ends of the buffer.
#include <cstring>

#include "base/argument.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "editing/motion.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

void cmd_forward_character() { forward_chars(arg_count); }

void cmd_backward_character() { backward_chars(arg_count); }

void cmd_next_line() {
    Buffer* b = current_buffer;
    // The empty message clears whatever the message line showed, with the bell.
    if (b->point_line == b->last && linebuf[b->point_char] == '\0') abort_command("");
    move_lines(1, arg_count, true);
}

void cmd_previous_line() {
    Buffer* b = current_buffer;
    if (b->point_line == b->first && b->point_char == 0) abort_command("");
    move_lines(-1, arg_count, true);
}

void cmd_beginning_of_line() { current_buffer->point_char = 0; }

void cmd_end_of_line() { current_buffer->point_char = static_cast<int>(std::strlen(linebuf)); }

void cmd_beginning_of_file() {
    push_point_if_far(current_buffer->first);
    to_first_line();
}

void cmd_end_of_file() {
    push_point_if_far(current_buffer->last);
    to_last_line();
}

void cmd_forward_word() { move_words(arg_count); }

void cmd_backward_word() { move_words(-arg_count); }

void cmd_forward_sentence() {
    if (arg_count < 0) {
        negate_argument();
        cmd_backward_sentence();
        return;
    }
    forward_sentences(arg_count);
}

void cmd_backward_sentence() {
    if (arg_count < 0) {
        negate_argument();
        cmd_forward_sentence();
        return;
    }
    backward_sentences(arg_count);
}
