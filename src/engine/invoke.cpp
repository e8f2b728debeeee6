// Finding commands by name and running what a key or a name is bound to. Mode commands have
// no handler: their kind word alone says which mode they set, so ExecCmd applies it here.
#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/invoke.h"
#include "engine/keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "engine/macro.h"
#include "text/buffer.h"


Command* (*command_prompt_hook)(const char* prompt) = nullptr;

namespace {

constexpr int COMMAND_NAME_SIZE = 128;

Command* command_table = nullptr;
const std::array<int, 27>* command_letter_index = nullptr;

// Reads the name up to the first key that is not printing or is a space, lower-cased.
void read_command_name(char* name) {
    int n = 0;
    for (;;) {
        int key = read_key();
        if (key < 0 || !(char_class_of(key) & C_PRINT) || key == ' ') break;
        if (n == COMMAND_NAME_SIZE - 1) abort_command("command too long");
        name[n++] = static_cast<char>(lower_case_map[key]);
    }
    name[n] = '\0';
}

// The unique command that the text names or begins: the exact name wins over longer ones,
// which in byte order always come after it.
Command* match_command(const char* name) {
    unsigned first = static_cast<unsigned char>(name[0]);
    if (first < 'a' || first > '{') abort_command("[\"%s\" unknown]", name);
    int start = (*command_letter_index)[first - 'a'];
    if (start < 0) abort_command("[\"%s\" unknown]", name);
    std::size_t length = std::strlen(name);
    Command* found = nullptr;
    for (Command* c = &command_table[start]; c->name && c->name[0] == name[0]; c++) {
        if (std::strncmp(c->name, name, length) != 0) continue;
        if (c->name[length] == '\0') return c;
        if (found) abort_command("[cmd \"%s\" ambiguous]", name);
        found = c;
    }
    if (!found) abort_command("[\"%s\" unknown]", name);
    return found;
}

void run_handler(Command* command) {
    if ((command->kind_word & KIND_CHANGES_BUFFER) && current_buffer &&
        (current_buffer->minor_modes & MINOR_READONLY)) {
        // A refusal, not an abort: a macro that runs into it goes on with its next key.
        ring_bell();
        set_message("[Buffer is read-only]");
        return;
    }
    command->handler();
}

} // namespace

void register_command_table(Command* table, const std::array<int, 27>& letter_index) {
    command_table = table;
    command_letter_index = &letter_index;
}

Command* command_for_handler(CommandHandler handler) {
    for (Command* c = command_table; c->name; c++)
        if (handler && c->handler == handler) return c;
    return nullptr;
}

Command* command_named(const char* name) {
    int low = 0, high = COMMAND_COUNT;
    while (low < high) {
        int mid = (low + high) / 2;
        int order = std::strcmp(command_table[mid].name, name);
        if (order == 0) return &command_table[mid];
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

Command* findcom_from_keys() {
    char name[COMMAND_NAME_SIZE];
    read_command_name(name);
    debug_log("findcom lookup \"%s\"\n", name);
    return match_command(name);
}

Command* findcom(const char* prompt) {
    if (start_up_file_depth > 0) return findcom_from_keys();
    return command_prompt_hook(prompt);
}

void ExecCmd(NamedObject* object) {
    running_command = object;
    debug_log("ExecCmd \"%s\" 0x%x\n", object && object->name ? object->name : "(NULL)",
              object ? object->kind_word : 0);
    if (!object) return;
    int kind_word = object->kind_word;
    if (kind_word & KIND_MAJOR_MODE) {
        current_buffer->major_mode = kind_word >> 8;
        mode_lines_changed = true;
    } else if (kind_word & KIND_MINOR_MODE) {
        toggle_minor_mode(kind_word >> 8, arg_kind != ARG_NONE, arg_count);
        mode_lines_changed = true;
    } else if ((kind_word & KIND_MASK) == OBJ_COMMAND) {
        auto* command = static_cast<Command*>(object);
        if (command->handler) run_handler(command);
    } else if ((kind_word & KIND_MASK) == OBJ_MACRO) {
        push_macro_stack(static_cast<Macro*>(object));
    }
}

void cmd_unbound() {
    abort_command("%f");
}
