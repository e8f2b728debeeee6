// The command table and its first-letter index, both fixed when the program is built.
#include "command/commands.h"

#include <array>

#define TARN_COMMAND_ROW(name, handler, kind) Command{{kind, name}, handler},
#define TARN_MODE_ROW(name, kind) Command{{kind, name}, nullptr},
Command command_table[COMMAND_COUNT + 1] = {TARN_COMMANDS(TARN_COMMAND_ROW, TARN_MODE_ROW)
                                                Command{{0, nullptr}, nullptr}};
#undef TARN_COMMAND_ROW
#undef TARN_MODE_ROW

namespace {

constexpr bool names_ascending() {
    for (int i = 1; i < COMMAND_COUNT; i++) {
        const char* a = command_names[i - 1];
        const char* b = command_names[i];
        while (*a && *a == *b)
            a++, b++;
        if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b)) return false;
    }
    return true;
}

constexpr int first_in_table(const char* name, int from) {
    for (int i = from; i < COMMAND_COUNT; i++)
        if (command_names[i][0] == name[0]) return i;
    return -1;
}

constexpr std::array<int, 27> build_letter_index() {
    std::array<int, 27> index{};
    for (int letter = 0; letter < 27; letter++) {
        const char first[2] = {static_cast<char>('a' + letter), 0};
        index[letter] = first_in_table(first, 0);
    }
    return index;
}

} // namespace

static_assert(names_ascending(), "the command list must be in ascending byte order");

constexpr std::array<int, 27> command_letter_index = build_letter_index();

Command* command_for_handler(CommandHandler handler) {
    for (Command* c = command_table; c->name; c++)
        if (handler && c->handler == handler) return c;
    return nullptr;
}
