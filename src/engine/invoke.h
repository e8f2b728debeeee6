// Finding commands by name and running what a key or a name is bound to. The engine knows no
// command: the roof registers its table at start-up, and the interactive reading of a name
// (completion over the table) is a hook it sets.
#pragma once

#include <array>

#include "base/types.h"

// The table of every command in ascending byte order of the names, ended by an entry with no
// name, and for 'a' to 'z' and '{' the index of the first command beginning with that letter.
void register_command_table(Command* table, const std::array<int, 27>& letter_index);

// The interactive form of findcom: reads a name with completion and gives its command.
extern Command* (*command_prompt_hook)(const char* prompt);

// The table entry whose handler is the given function, or none.
Command* command_for_handler(CommandHandler handler);
// The entry with exactly this name, or none.
Command* command_named(const char* name);

// Reads a command name: from the start-up file line being executed, or interactively with
// completion. Unknown and ambiguous names abort.
Command* findcom(const char* prompt);
// The start-up file form on its own: the name is the keys up to the first non-printing key or
// space, matched by unique prefix.
Command* findcom_from_keys();
// Runs a command, mode command or macro found through a keymap or by name.
void ExecCmd(NamedObject* object);
