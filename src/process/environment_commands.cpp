// The commands over the subprocess environment. Each remembers its last answer (32768 bytes)
// and offers it as the default of the next question.
#include "base/chars.h"
#include "base/types.h"
#include "base/handlers.h"
#include "display/typeout.h"
#include "minibuffer/prompt.h"
#include "process/environment.h"

namespace {

char last_export[LINEBUF_SIZE];
char last_unset[LINEBUF_SIZE];

// Asks ": %f " with the memory as default (none while it is empty) and remembers the answer.
const char* ask_remembered(char* memory) {
    const char* answer = ask_string(memory[0] ? memory : nullptr, ": %f ");
    copystr_checked(memory, answer, LINEBUF_SIZE);
    return memory;
}

} // namespace

void cmd_proc_env_export() { environment_export(ask_remembered(last_export)); }

void cmd_proc_env_unset() { environment_unset(ask_remembered(last_unset)); }

void cmd_proc_env_show() {
    start_typeout("subshell environment");
    for (char* const* entry = subprocess_environment(); *entry; ++entry)
        typeout("%s", *entry);
    end_typeout();
}
