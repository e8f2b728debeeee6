// Asking the user for a reply in the message line (the questions built on it are the engine's,
// engine/ask.h). The reply is edited on the first line of the scratch buffer "*minibuf*" with
// the whole editing command set; the lines below it are the history that ^N and ^P recall. Only one prompt is active at a time, and a cancelled prompt
// never returns: it unwinds the command that asked.
#pragma once

#include "base/types.h"
#include "engine/ask.h"

// terminators: the key codes that end the reply, as a NUL-terminated string (so key 0 never
// terminates). handler may be none; default_text (none allowed) is what ^R inserts.
// Gives reply_text, or none when the reply is empty. Cancelling with abort-char unwinds.
const char* read_reply(const char* terminators, ReplyHandler handler, const char* default_text,
                       const char* prompt);

// A file (or directory) name with completion; prompt none means ": %f ". result holds
// PATH_SIZE bytes and receives the absolute name; it is also the result. An empty reply takes
// the default (an empty default gives an empty name); with no default at all the command aborts
// with "[No default file name]".
char* ask_file_name(const char* prompt, const char* default_name, char* result);
char* ask_directory_name(const char* prompt, const char* default_name, char* result);

// Inserts text as a new line at point of "*minibuf*"; with set_position the history position
// becomes that line (start-up adds every file name of the command line).
void add_to_reply_history(const char* text, bool set_position);
