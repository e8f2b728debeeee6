// Running commands by name: execute-named-command, and findcom's interactive form, which
// completes over every command name and offers the previous choice as the default.
#include "command/commands.h"
#include "base/unwind.h"
#include "extension/complete.h"
#include "minibuffer/command_prompt.h"

namespace {

// The names of the command table in table order, ending with none; built at the first use.
const char* const* command_names() {
    static const char* names[COMMAND_COUNT + 1];
    if (!names[0])
        for (int i = 0; i < COMMAND_COUNT; i++) names[i] = command_table[i].name;
    return names;
}

Command* previous_choice;

} // namespace

Command* findcom_interactive(const char* prompt) {
    int index = complete_from_table(command_names(), previous_choice ? previous_choice->name : nullptr,
                                    prompt, COMPLETE_LOWER | COMPLETE_EXISTING);
    if (index < 0 || index >= COMMAND_COUNT) abort_command();
    previous_choice = &command_table[index];
    return previous_choice;
}

void cmd_execute_named_command() { ExecCmd(findcom(": ")); }
