// The command table and the handler of every command, declared from the one command list.
#pragma once

#include <array>

#include "base/chars.h"
#include "base/types.h"
#include "base/command_list.h"

#define TARN_DECLARE_HANDLER(name, handler, kind) void handler();
#define TARN_NO_HANDLER(name, kind)
TARN_COMMANDS(TARN_DECLARE_HANDLER, TARN_NO_HANDLER)
#undef TARN_DECLARE_HANDLER
#undef TARN_NO_HANDLER

constexpr int COMMAND_COUNT = 212;

// Every command's name in table order, then none: what completion offers, and what the checks
// made when the program is built look names up in.
#define TARN_COMMAND_NAME(name, handler, kind) name,
#define TARN_MODE_NAME(name, kind) name,
inline constexpr const char* command_names[] = {TARN_COMMANDS(TARN_COMMAND_NAME, TARN_MODE_NAME)
                                                    nullptr};
#undef TARN_COMMAND_NAME
#undef TARN_MODE_NAME
static_assert(sizeof command_names / sizeof command_names[0] == COMMAND_COUNT + 1);

// The table index of the command with this name, or -1: the tables of default bindings are
// resolved with it when the program is built.
constexpr int command_index(const char* name) {
    for (int i = 0; i < COMMAND_COUNT; i++)
        if (compare_bytes(command_names[i], name) == 0) return i;
    return -1;
}

// All commands in ascending byte order of their names, then an entry with no name.
extern Command command_table[COMMAND_COUNT + 1];

// For 'a' to 'z' and '{': the index of the first command beginning with that letter, or -1.
extern const std::array<int, 27> command_letter_index;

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
