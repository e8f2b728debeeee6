// The command table and its first-letter index, both fixed when the program is built.
#include "base/chars.h"
#include "command/commands.h"

#include <array>

// Both row macros expand the one command list into this table. A mode row gets a null handler, and
// the last entry's null name is what ends a scan.
#define TARN_COMMAND_ROW(name, handler, kind) Command{{kind, name}, handler},
#define TARN_MODE_ROW(name, kind) Command{{kind, name}, nullptr},
Command command_table[COMMAND_COUNT + 1] = {TARN_COMMANDS(TARN_COMMAND_ROW, TARN_MODE_ROW)
                                                Command{{0, nullptr}, nullptr}};
#undef TARN_COMMAND_ROW
#undef TARN_MODE_ROW

static_assert(names_ascending(command_names, COMMAND_COUNT),
              "the command list must be in ascending byte order");

constexpr std::array<int, 27> command_letter_index =
    first_letter_index(command_names, COMMAND_COUNT);
