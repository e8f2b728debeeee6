// The auto-execute table and its two commands. An entry runs when a buffer's new file name
// matches its pattern at the start and its old name did not, so renaming x.c to y.c does not
// switch modes a second time. The table never holds more than MAX_AUTO_EXECUTES entries.
#include "extension/auto_execute.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/argument.h"
#include "base/chars.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/invoke.h"
#include "engine/macro.h"
#include "extension/macro_prompt.h"
#include "minibuffer/prompt.h"
#include "search/regex.h"
#include "search/search.h"
#include "base/memory.h"

namespace {

constexpr int MACRO_PROMPT_MODE = 6;
constexpr const char* PATTERN_TERMINATORS = "\r\n";

struct AutoExecute {
    char* pattern; // owned; none matches every name
    NamedObject* object;
    int argument_kind;
    int argument_count;
};

std::array<AutoExecute, MAX_AUTO_EXECUTES> table;
int table_size;

bool same_pattern(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

void add_entry(NamedObject* object) {
    if (!object) abort_command();
    char prompt[PROMPT_SIZE];
    format_message(prompt, sizeof prompt, ": %f %s ", object->name);
    const char* pattern = read_reply(PATTERN_TERMINATORS, nullptr, nullptr, prompt);
    // A pattern that does not compile is refused now (its error aborts the command): kept, it
    // would fail every later file visit.
    if (pattern) compile_pattern(pattern, MODE_REGEX, *std::make_unique<CompiledPattern>());
    for (int i = 0; i < table_size; i++) {
        const AutoExecute& e = table[i];
        if (e.object == object && same_pattern(e.pattern, pattern) &&
            e.argument_kind == arg_kind && e.argument_count == arg_count)
            return;
    }
    if (table_size == MAX_AUTO_EXECUTES)
        abort_command("Too many auto-executes, max %d.", MAX_AUTO_EXECUTES);
    table[table_size++] =
        AutoExecute{pattern ? copy_string(pattern) : nullptr, object, arg_kind, arg_count};
}

bool matches(const char* pattern, const char* name) {
    return name && string_matches(pattern, name, 0);
}

} // namespace

void run_auto_executes(const char* new_name, const char* old_name) {
    for (int i = 0; i < table_size; i++) {
        const AutoExecute& e = table[i];
        bool runs = !e.pattern ||
                    (matches(e.pattern, new_name) && (!old_name || !matches(e.pattern, old_name)));
        if (!runs) continue;
        arg_kind = e.argument_kind;
        arg_count = e.argument_count;
        ExecCmd(e.object);
        reset_argument();
    }
}

void cmd_auto_execute_command() { add_entry(findcom(": %f ")); }

void cmd_auto_execute_macro() { add_entry(choose_macro(": %f ", MACRO_PROMPT_MODE)); }
