// The argument commands' common step; the argument's state is base/argument.h.
#pragma once

#include "base/argument.h"

// The common body of the argument commands: folds the step into the argument, keeps reading
// digits (and '-' right after ^U), then pushes back the key that ends it and leaves this_cmd
// at CMD_ARGUMENT so that key starts the command that gets the argument.
void argument_step(int kind, int value);
