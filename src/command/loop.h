// The process and its command loop: start-up, the loop that reads keys and runs commands,
// the key-reading layers every command uses, and the end of the process.
#pragma once

#include "command/format.h"
#include "text/utf8.h"
#include "types.h"

extern int this_cmd; // CommandKind of the command now running
extern int last_cmd; // CommandKind of the previous command
extern int last_key; // the key most recently returned by read_key

constexpr int KEY_RECORD_SIZE = 99;
extern int key_record[KEY_RECORD_SIZE];
extern int key_record_count;
extern bool echo_shown;
extern bool echo_names_command;

// Side result of the input layers: more input was seen to be waiting.
extern bool input_pending_flag;

extern const char* pending_input_string; // rest of the start-up file line being executed
extern int start_up_file_depth;
extern int recursive_edit_depth;
extern bool crash_in_progress;

extern char home_directory[256];
extern int home_directory_length;

// The outermost loop (process_arguments true) first runs the switch pass over the command line.
void command_loop(bool process_arguments);
void begin_command();

// The next key for the running command (0 to 255); -1 only while a start-up file is read and
// neither its line nor a macro has a key left.
int read_key();
// As read_key, but after a second without a key the keys typed so far are echoed.
int read_key_echoing();
// A key a command reads for itself (quoted-insert): the echo names the command.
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

// Asks the formatted question with ask_yes_no; a no unwinds without message and bell.
void confirm_or_abort_v(const char* format, FormatArgs args);
template <class... A> inline void confirm_or_abort(const char* format, const A&... a) {
    confirm_or_abort_v(format, format_args(a...));
}

// The final exit: 0 is a normal exit, any other value the crash path.
[[noreturn]] void leave_editor(int code);

// The whole process: start-up, the outermost loop, and the exit.
int tarn_main(int argc, char** argv);
