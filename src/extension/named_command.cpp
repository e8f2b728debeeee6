// Running commands by name: execute-named-command, and findcom's interactive form, which
// completes over every command name and offers the previous choice as the default.
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/invoke.h"
#include "minibuffer/complete.h"
#include "minibuffer/command_prompt.h"

namespace {

Command* previous_choice;

} // namespace

Command* findcom_interactive(const char* prompt) {
    int index = complete_from_table(command_names, previous_choice ? previous_choice->name : nullptr,
                                    prompt, COMPLETE_LOWER | COMPLETE_EXISTING);
    if (index < 0 || index >= COMMAND_COUNT) abort_command();
    previous_choice = command_named(command_names[index]);
    return previous_choice;
}

void cmd_execute_named_command() { ExecCmd(findcom(": ")); }
