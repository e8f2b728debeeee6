// What the completion handlers may do to the reply being edited: it is the point line of
// "*minibuf*", held in linebuf while the prompt is active.
#pragma once

#include "text/line.h"

inline const char* reply_line() { return linebuf; }
int reply_point();
void set_reply_point(int chr);
// Replaces the characters from..to of the reply with n characters of text; point goes to the
// end of the inserted text. A reply that would not fit a line aborts with "[line too long]".
void replace_reply(int from, int to, const char* text, int n);
