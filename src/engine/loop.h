// The command loop (loop.cpp): one key sequence after another, each run by the dispatcher.
#pragma once

#include "base/loop_state.h"

// The outermost loop (process_arguments true) first runs the switch pass over the command line.
void command_loop(bool process_arguments);
void begin_command();
