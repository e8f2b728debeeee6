// The binding commands. Each reads what to bind and then the whole key sequence before it
// touches a keymap, so a sequence that is refused leaves every keymap as it was.
#include <array>

#include "base/argument.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "engine/keymap.h"
#include "engine/keys.h"
#include "display/message.h"
#include "engine/macro.h"
#include "extension/macro_prompt.h"
#include "minibuffer/complete.h"
#include "text/buffer.h"

namespace {

constexpr int MAX_KEYMAP_NAMES = 127;

constexpr int BIND_OBJECT_PROMPT_MODE = 6; // an existing name is required

struct KeySequence {
    std::array<int, MAX_KEY_SEQUENCE> keys;
    int count = 0;
};

void add_key(KeySequence& seq, int key) {
    if (seq.count == MAX_KEY_SEQUENCE) abort_command("key sequence too long");
    seq.keys[seq.count++] = key;
}

// Without an argument the sequence ends at the first key that does not lead into a keymap
// from the target; with one it ends at Return or newline, '\' quoting the key after it.
KeySequence read_key_sequence(Keymap* target) {
    KeySequence seq;
    if (start_up_file_depth > 0) {
        for (int key; (key = read_sequence_key()) >= 0;)
            add_key(seq, key);
    } else if (arg_kind != ARG_NONE) {
        for (int key; (key = read_sequence_key()) != '\r' && key != '\n';) {
            if (key == '\\') key = read_sequence_key();
            add_key(seq, key);
        }
    } else {
        Keymap* map = target;
        for (;;) {
            int key = read_sequence_key();
            add_key(seq, key);
            NamedObject* object = lookup_key(map, key);
            if (!is_keymap(object)) break;
            map = static_cast<Keymap*>(object);
        }
    }
    if (seq.count == 0) abort_command("can't bind empty key sequence");
    return seq;
}

Keymap* local_map_on_demand() {
    if (!current_buffer->local_map)
        current_buffer->local_map = make_keymap(OBJ_SPARSE_KEYMAP, nullptr, nullptr);
    return current_buffer->local_map;
}

// Binds the sequence read next to object (none removes the binding) in the global map or,
// for the local forms, in the current buffer's own keymap.
void bind_sequence(NamedObject* object, bool local) {
    post_message(": %f %s ", object->name);
    if (object == command_named("unbound")) object = nullptr;
    KeySequence seq = read_key_sequence(local ? current_buffer->local_map : global_map);
    Keymap* map = local ? local_map_on_demand() : global_map;
    for (int i = 0; i < seq.count - 1; i++) {
        NamedObject* next = lookup_key(map, seq.keys[i]);
        if (!is_keymap(next)) {
            next = make_keymap(OBJ_SPARSE_KEYMAP, nullptr, nullptr);
            bind_key(map, seq.keys[i], next);
        }
        map = static_cast<Keymap*>(next);
    }
    bind_key(map, seq.keys[seq.count - 1], object);
}

// Offers every named keymap for completion; the one chosen stays for good.
Keymap* choose_keymap(const char* prompt) {
    const char* names[MAX_KEYMAP_NAMES + 1];
    Keymap* maps[MAX_KEYMAP_NAMES];
    int n = 0;
    for (Keymap* map = keymap_chain; map && n < MAX_KEYMAP_NAMES; map = map->next) {
        if (!map->name) continue;
        maps[n] = map;
        names[n++] = map->name;
    }
    names[n] = nullptr;
    int chosen = complete_from_table(names, nullptr, prompt, COMPLETE_EXISTING | COMPLETE_NUMBERED);
    if (chosen < 0 || chosen >= n) abort_command();
    maps[chosen]->permanent = true;
    return maps[chosen];
}

NamedObject* read_command() {
    return findcom(": %f ");
}
NamedObject* read_macro() {
    return choose_macro(": %f ", BIND_OBJECT_PROMPT_MODE);
}
NamedObject* read_keymap() {
    return choose_keymap(": %f ");
}

} // namespace

void cmd_bind_to_key() {
    bind_sequence(read_command(), false);
}
void cmd_bind_macro_to_key() {
    bind_sequence(read_macro(), false);
}
void cmd_bind_keymap_to_key() {
    bind_sequence(read_keymap(), false);
}
void cmd_local_bind_to_key() {
    bind_sequence(read_command(), true);
}
void cmd_local_bind_macro_to_key() {
    bind_sequence(read_macro(), true);
}
void cmd_local_bind_keymap_to_key() {
    bind_sequence(read_keymap(), true);
}
