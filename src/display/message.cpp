// Message-line state and the bell request.
#include "display/message.h"

#include <cstring>

#include "command/loop.h"

char message_text[MESSAGE_SIZE];
bool message_changed;
bool keep_message;
bool cursor_in_message_line;
int message_cursor;
bool bell_pending;

void set_message(const char* text) {
    if (start_up_file_depth > 0) return;
    message_changed = true;
    keep_message = false;
    if (text == message_text) return;
    std::size_t n = std::strlen(text);
    if (n > MESSAGE_SIZE - 1) n = MESSAGE_SIZE - 1;
    std::memmove(message_text, text, n);
    message_text[n] = '\0';
}

void ring_bell() { bell_pending = true; }
