// The command loop (loop.cpp): one key sequence after another, each run by the dispatcher.
#pragma once

extern int this_cmd; // CommandKind of the command now running
extern int last_cmd; // CommandKind of the previous command
extern int recursive_edit_depth;

// The outermost loop (process_arguments true) first runs the switch pass over the command line.
void command_loop(bool process_arguments);
void begin_command();
