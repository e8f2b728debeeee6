// The questions the commands of every floor ask: a string, a number, a yes or no, a reply ended
// by keys of the caller's choosing. The reply itself is edited in the minibuffer, a floor above
// (read_reply), which start-up sets as reply_reader.
#pragma once

#include "base/format.h"
#include "base/types.h"

extern bool minibuffer_active; // a prompt is being answered; a second one is refused
// A copy of the last reply, kept after the prompt ends (commands that take it as a new name
// read it here).
extern char reply_text[LINEBUF_SIZE];

// Acts on a terminating key: 0 finishes the reply, 1 goes on editing.
using ReplyHandler = int (*)(int key);
// read_reply (minibuffer/prompt.h).
extern const char* (*reply_reader)(const char* terminators, ReplyHandler handler,
                                   const char* default_text, const char* prompt);

// A reply ended by Return or newline; an empty reply gives the default (which may be empty),
// and with neither the command aborts with "[No default]". The prompt is formatted into 128
// characters.
const char* ask_string_v(const char* default_text, const char* format, FormatArgs args);
template <class... A>
inline const char* ask_string(const char* default_text, const char* format, const A&... a) {
    return ask_string_v(default_text, format, format_args(a...));
}

// read_reply with a formatted prompt (128 characters).
const char* ask_with_keys_v(const char* terminators, ReplyHandler handler,
                            const char* default_text, const char* format, FormatArgs args);
template <class... A>
inline const char* ask_with_keys(const char* terminators, ReplyHandler handler,
                                 const char* default_text, const char* format, const A&... a) {
    return ask_with_keys_v(terminators, handler, default_text, format, format_args(a...));
}

// A yes-or-no question: one key with one-key-confirmation on, else a typed word.
bool ask_yes_no_v(const char* format, FormatArgs args);
template <class... A> inline bool ask_yes_no(const char* format, const A&... a) {
    return ask_yes_no_v(format, format_args(a...));
}

// Asks for a number with ask_string and parse_number; anything else aborts.
int ask_number(const char* prompt, const char* default_text, int base);
