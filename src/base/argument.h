// The numeric argument that the next command reads. It is global state that every layer may
// read, reset by begin_command before each key sequence unless the previous command was an
// argument command; the argument commands themselves are the command loop's.
#pragma once

enum ArgKind { ARG_NONE = 0, ARG_DIGITS = 1, ARG_MINUS = 2, ARG_MULTIPLIER = 3 };

extern int arg_kind;  // ArgKind of what was typed last
extern int arg_count; // the value; 1 when there is no argument

// No argument, value 1.
void reset_argument();
void negate_argument();
