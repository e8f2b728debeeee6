// The message line (the last screen row) and the bell request. Messages are set as text and
// drawn by the next redisplay, so a command may set several and only the last one costs output.
#pragma once

#include "base/format.h"
#include "base/types.h"
#include "base/unwind.h"

extern char message_text[MESSAGE_SIZE];
extern bool message_changed;        // the message line must be drawn
extern bool keep_message;           // the message survives the next key
extern bool cursor_in_message_line; // the cursor belongs in the message line ...
extern ByteCount message_cursor;    // ... at this offset of message_text
extern bool bell_pending;           // the next redisplay sounds the bell

// Copies text into message_text (at most 511 characters); nothing while a start-up file is read.
void set_message(const char* text);
// The next redisplay sounds the bell.
void ring_bell();
// Keeps text (at most 511 characters) until the message shown now has been seen: it takes the
// place of that message when the key after it is read, so two notes posted together both show.
void set_next_message(const char* text);
// Before a key is read: a message that has been drawn and has stayed through a key gives way
// to the one set_next_message kept, else to nothing.
void clear_seen_message();
// Draws the message line now, unless the screen size changed or typeahead is pending.
void draw_message(bool abortable);

// Shows what an unwinding carries: its message on the message line, and the bell.
void show_unwind(const Unwind& u);

// Formatting onto the message line; nothing while a start-up file is read.
void post_message_v(const char* format, FormatArgs args);
// The same, drawn at once, even while a start-up file is read.
void post_message_now_v(const char* format, FormatArgs args);
// Formats onto the end of the message line's text.
void append_message_v(const char* format, FormatArgs args);
// Formats straight onto the terminal (at most 99 characters), for the crash path.
void console_print_v(const char* format, FormatArgs args);

template <class... A> inline void post_message(const char* format, const A&... a) {
    post_message_v(format, format_args(a...));
}
template <class... A> inline void post_message_now(const char* format, const A&... a) {
    post_message_now_v(format, format_args(a...));
}
template <class... A> inline void append_message(const char* format, const A&... a) {
    append_message_v(format, format_args(a...));
}
template <class... A> inline void console_print(const char* format, const A&... a) {
    console_print_v(format, format_args(a...));
}
