// Asking the user for a reply in the message line. The reply is edited on the first line of the
// scratch buffer "*minibuf*" with the whole editing command set; the lines below it are the
// history that ^N and ^P recall. Only one prompt is active at a time, and a cancelled prompt
// never returns: it unwinds the command that asked.
#pragma once

#include "base/format.h"
#include "base/types.h"

extern bool minibuffer_active; // a prompt is being answered; a second one is refused
// A copy of the last reply, kept after the prompt ends (commands that take it as a new name
// read it here).
extern char reply_text[LINEBUF_SIZE];

// Acts on a terminating key: 0 finishes the reply, 1 goes on editing.
using ReplyHandler = int (*)(int key);

// terminators: the key codes that end the reply, as a NUL-terminated string (so key 0 never
// terminates). handler may be none; default_text (none allowed) is what ^R inserts.
// Gives reply_text, or none when the reply is empty. Cancelling with abort-char unwinds.
const char* read_reply(const char* terminators, ReplyHandler handler, const char* default_text,
                       const char* prompt);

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

// A file (or directory) name with completion; prompt none means ": %f ". result holds
// PATH_SIZE bytes and receives the absolute name; it is also the result. An empty reply takes
// the default (an empty default gives an empty name); with no default at all the command aborts
// with "[No default file name]".
char* ask_file_name(const char* prompt, const char* default_name, char* result);
char* ask_directory_name(const char* prompt, const char* default_name, char* result);

// Inserts text as a new line at point of "*minibuf*"; with set_position the history position
// becomes that line (start-up adds every file name of the command line).
void add_to_reply_history(const char* text, bool set_position);

// Asks for a number with ask_string and parse_number; anything else aborts.
int ask_number(const char* prompt, const char* default_text, int base);
