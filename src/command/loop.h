// The process and its command loop: start-up, the loop that reads keys and runs commands,
// the key-reading layers every command uses, and the end of the process.
#pragma once

#include "command/format.h"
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

int read_key();
int read_key_echoing();
int prompt_key();
void push_back_key(int key);
// Gives the pushed-back key and empties it, or -1: a start-up file line drops it, stepping back
// over it in the line, since the line's own bytes come before a pushed key.
int take_pushed_key();
int read_raw_key();
void unread_raw_key(int key);
bool input_pending();
bool wait_for_input(int tenths);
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
