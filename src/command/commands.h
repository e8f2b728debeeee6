// The command table and the handler of every command, declared from the one command list.
#pragma once

#include <array>

#include "command/command_list.h"
#include "types.h"

#define TARN_DECLARE_HANDLER(name, handler, kind) void handler();
#define TARN_NO_HANDLER(name, kind)
TARN_COMMANDS(TARN_DECLARE_HANDLER, TARN_NO_HANDLER)
#undef TARN_DECLARE_HANDLER
#undef TARN_NO_HANDLER

constexpr int COMMAND_COUNT = 212;

// All commands in ascending byte order of their names, then an entry with no name.
extern Command command_table[COMMAND_COUNT + 1];

// For 'a' to 'z' and '{': the index of the first command beginning with that letter, or -1.
extern const std::array<int, 27> command_letter_index;

// The table entry whose handler is the given function, or none.
Command* command_for_handler(CommandHandler handler);
// The entry with exactly this name, or none.
Command* command_named(const char* name);

// The object last given to ExecCmd; %f prints its name, the echo and prompts use it.
extern NamedObject* running_command;

// Reads a command name: from the start-up file line being executed, or interactively with
// completion. Unknown and ambiguous names abort.
Command* findcom(const char* prompt);
// The start-up file form on its own: the name is the keys up to the first non-printing key or
// space, matched by unique prefix.
Command* findcom_from_keys();
// Runs a command, mode command or macro found through a keymap or by name.
void ExecCmd(NamedObject* object);
