// The handler of every command and the names of all commands, declared from the one command
// list: a handler's file and the table that points at it agree without knowing each other, so
// a handler may live on any floor.
#pragma once

#include "base/chars.h"
#include "base/command_list.h"
#include "base/types.h"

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
