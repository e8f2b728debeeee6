// The key-reading layers every command uses: the rest of a start-up file line, a pushed-back
// key, the running macros, then the terminal (keys.cpp).
#pragma once

#include <string>
#include <string_view>

#include "base/format.h"
#include "base/loop_state.h"
#include "base/types.h"
#include "base/utf8.h"


constexpr int KEY_RECORD_SIZE = 99;
extern int key_record[KEY_RECORD_SIZE];
extern int key_record_count;
extern bool echo_shown;
extern bool echo_names_command;


// The next key for the running command (0 to 255); -1 only while a start-up file is read and
// neither its line nor a macro has a key left.
int read_key();
// read_key for the first key of a command in a command loop or a reply: a paste or a mouse
// report that arrives meanwhile is run as a command of its own, and then KEY_EVENT_DONE is
// returned instead of a key.
constexpr int KEY_EVENT_DONE = -2;
int read_command_key();
// read_key for a reader that takes pasted text as typed (incremental search): a paste that
// arrives instead of a key types its characters, each after ^Q, at most room bytes of them,
// line breaks dropped. Any other reader of a key of its own refuses a paste with the bell and
// a message, but prompt_key, which takes its first character as the key.
int read_key_typing_pastes(int room);
// As read_key, but after a second without a key the keys typed so far are echoed.
int read_key_echoing();
// A key a command reads for itself (quoted-insert): the echo names the command, and a paste
// gives its first character.
int prompt_key();
void push_back_key(int key);
// The bytes of the character whose first key is first (read already): with the utf-8 mode on
// the keys of its other bytes are read too, and a key that cannot continue it is pushed back.
// NUL-ended.
void read_typed_char(int first, char (&typed)[UTF8_MAX + 1]);
// Gives the pushed-back key and empties it, or -1: a start-up file line drops it, stepping back
// over it in the line, since the line's own bytes come before a pushed key.
int take_pushed_key();
int read_raw_key();
void unread_raw_key(int key);
// Takes the abort-char out of the keys typed so far, leaving the others queued; true if found.
// Long searches poll it so that ^G stops them however much else was typed first.
bool take_typed_abort_char();
bool input_pending();
// Redisplays and waits up to tenths of a second unless input is pending; true when a key is.
bool wait_for_input(int tenths);
// Runs the commands of the pushed key and the running macros, never touching the terminal.
void run_queued_keys();

// The pasted text as the buffer is to take it: CR LF, CR and LF each become one line break
// ('\n'), or nothing when line_breaks is false (a reply has one line); NUL, which no line can
// hold, is dropped.
std::string paste_text_for_buffer(std::string_view pasted, bool line_breaks);
// Inserts a paste the terminal reported as one command; false when the buffer refused it. The
// editing floor sets it at start-up (insert_pasted_text).
extern bool (*paste_hook)(std::string_view pasted);
// The idle work before a key is waited for, once sync-frequency changes have gathered: the
// recovery file's refresh (recovery_sync), set at start-up; true when it was done.
extern bool (*idle_work_hook)(bool keys_waiting);
// Whether that refresh would lay the recovery file out whole (recovery_layout_wanted).
extern bool (*layout_wanted_hook)();
// Run before each key is read, and again after the redisplay before a wait: the check of the
// files whose lines are read where they lie, which takes them into the store when another
// program changed them (files/visit.h); it speaks only when no keys are waiting.
extern void (*visited_files_hook)(bool keys_waiting);

// Asks the formatted question with ask_yes_no; a no unwinds without message and bell.
void confirm_or_abort_v(const char* format, FormatArgs args);
template <class... A> inline void confirm_or_abort(const char* format, const A&... a) {
    confirm_or_abort_v(format, format_args(a...));
}
