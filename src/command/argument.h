// The numeric argument that the next command reads. It is global state, reset by
// begin_command before each key sequence unless the previous command was an argument command.
#pragma once

enum ArgKind { ARG_NONE = 0, ARG_DIGITS = 1, ARG_MINUS = 2, ARG_MULTIPLIER = 3 };

extern int arg_kind;  // ArgKind of what was typed last
extern int arg_count; // the value; 1 when there is no argument

// No argument, value 1.
void reset_argument();
void negate_argument();
// The common body of the argument commands: folds the step into the argument, keeps reading
// digits (and '-' right after ^U), then pushes back the key that ends it and leaves this_cmd
// at CMD_ARGUMENT so that key starts the command that gets the argument.
void argument_step(int kind, int value);
