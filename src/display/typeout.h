// Typeout: a listing of many lines shown over the windows a screenful at a time, with a
// "--more--" pause, or - with send-typeout-to-buffer on - put into a buffer shown in a window.
// A listing is always bracketed by start_typeout and end_typeout; between them redisplay
// leaves the screen alone, and every row the listing covered is repainted afterwards.
#pragma once

#include "base/format.h"

// What the floors above do for a listing, set at start-up: the key read at "--more--" and the
// giving back of one that is to start the next command (the engine's raw keys), and a line put
// in at point of the buffer that receives the listing (the editing floor's insertion).
extern int (*more_key_hook)();
extern void (*unread_key_hook)(int key);
extern void (*typeout_line_hook)(const char* line);

// The user declined to see more; further lines are discarded (listers may stop early).
extern bool typeout_stopped;

// Begins a listing; name is the buffer that receives it with send-typeout-to-buffer on.
void start_typeout(const char* name);
void typeout_v(const char* format, FormatArgs args);
// One line of the listing, formatted with the directives of format_message.
template <class... A> inline void typeout(const char* format, const A&... a) {
    typeout_v(format, format_args(a...));
}
void end_typeout();
