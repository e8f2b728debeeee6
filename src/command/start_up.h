// The process (start_up.cpp and its neighbours): start-up, the end of the process, and the
// start-up pieces that the command loop and tests reach: the switch pass over the command line
// and the two ways start-up fills a setting from outside.
#pragma once

#include "base/loop_state.h"
#include "base/unwind.h"

#include <cstddef>

// The argument vector kept at start-up for the switch pass.
extern int saved_argc;
extern char** saved_argv;

// Answers "--help", "--version" or an unknown "--" option given as the first argument, and
// ends the process; returns when the first argument is none of them.
void answer_long_option(int argc, char** argv);

// The final exit behind leave_editor (base/unwind.h): the terminal restored, the crash path
// when code is not 0, the line store and the recovery file closed.
[[noreturn]] void end_process(int code);

// Run once by the outermost command loop before its first command; any abort ends it.
void switch_pass();
// What start-up says of a temporary directory it had to replace (empty: nothing); the switch
// pass shows it once the command line's files are read, whose messages would hide it, and
// after the recovery notice when there is one.
extern char temporary_directory_note[MESSAGE_SIZE];
// Makes sure tmp-file-pathname can take a file, putting the first usable one of the usual
// places in its stead (and setting the note) when it cannot. Looks again only when the
// variable changed since the last call.
void settle_temporary_directory();
// Posts the unfinished saves of editors that stopped (killed while writing a file), found in
// the current directory and beside the files the command line names; with_buffers, the
// recovery notice was posted and the message mentions both. Gives whether it posted.
bool mention_save_leftovers(bool with_buffers);

// Fills a directory variable (256 bytes) from value, or from its own text when value is none:
// an absolute text is kept, a relative one is taken from the executable's directory.
void set_directory_variable(const char* value, char* variable, const char* label);
// Where the install layout puts a directory, as a path from the executable's directory: given
// when file is not under built beside the executable but is under installed; else none, and
// the built-in default stands.
const char* installed_directory(const char* built, const char* installed, const char* file);
// Copies an environment value into a variable of the given capacity. Unset, empty or too long
// values change nothing (the last two say so in the message line) and give false.
bool take_environment_value(char* variable, std::size_t size, const char* value, const char* name);


// The whole process: start-up, the outermost loop, and the exit.
int tarn_main(int argc, char** argv);
