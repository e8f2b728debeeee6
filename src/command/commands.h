// The command table, built from the one command list, and its first-letter index: start-up
// registers both with the engine, which finds and runs commands through them.
#pragma once

#include <array>

#include "base/handlers.h"
#include "engine/invoke.h"

// All commands in ascending byte order of their names, then an entry with no name.
extern Command command_table[COMMAND_COUNT + 1];

// For 'a' to 'z' and '{': the index of the first command beginning with that letter, or -1.
extern const std::array<int, 27> command_letter_index;
