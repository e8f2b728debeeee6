// The message line (the last screen row) and the bell request. Messages are set as text and
// drawn by the next redisplay, so a command may set several and only the last one costs output.
#pragma once

#include "types.h"

extern char message_text[MESSAGE_SIZE];
extern bool message_changed;        // the message line must be drawn
extern bool keep_message;           // the message survives the next key
extern bool cursor_in_message_line; // the cursor belongs in the message line ...
extern int message_cursor;          // ... at this offset of message_text
extern bool bell_pending;           // the next redisplay sounds the bell

// Copies text into message_text (at most 511 characters); nothing while a start-up file is read.
void set_message(const char* text);
// The next redisplay sounds the bell.
void ring_bell();
// Draws the message line now, unless the screen size changed or typeahead is pending.
void draw_message(bool abortable);
