// Keymaps: tables from a key code (0 to 255) to a named object - a command, a macro, or
// another keymap that makes the key a prefix - and the dispatcher that walks them.
#pragma once

#include <cstdint>

#include "base/types.h"

// One binding of a sparse keymap.
struct KeyPair {
    int key;
    NamedObject* object;
};

// A full keymap (kind 4) has 256 entries indexed by key; a sparse one (kind 5) has `count`
// pairs in ascending key order in room for `capacity`. A null entry means unbound.
struct Keymap : NamedObject {
    Keymap* next;   // chain of all keymaps, newest first
    bool permanent; // never freed: the built-in maps, and any map once chosen by name
    bool visiting;  // describe-bindings is inside it (stops cycles)
    NamedObject** table;
    KeyPair* pairs;
    std::int16_t count;
    std::int16_t capacity;
};

constexpr int KEYMAP_SIZE = 256;
constexpr int SPARSE_GROWTH = 8;
// A sparse keymap that is full at more pairs than this becomes a full keymap instead of growing.
constexpr int SPARSE_LIMIT = 76;
constexpr int MAX_KEY_SEQUENCE = 63;

extern Keymap* keymap_chain;
extern Keymap* global_map;
extern Keymap* esc_map;
extern Keymap* ctlx_map;
extern Keymap* non_ascii_map;

inline bool is_keymap(const NamedObject* object) {
    if (!object) return false;
    int kind = object->kind_word & KIND_MASK;
    return kind == OBJ_FULL_KEYMAP || kind == OBJ_SPARSE_KEYMAP;
}

// A full keymap over a static table is permanent; without one it gets 256 empty entries.
Keymap* make_keymap(int kind, NamedObject** static_table, const char* name);
NamedObject* lookup_key(Keymap* map, int key);
void bind_key(Keymap* map, int key, NamedObject* object);
int next_bound_key(Keymap* map, int key); // smallest bound key >= key, or 256
void free_keymap(NamedObject* object);    // only unpermanent keymaps, and what they bind
bool is_prefix_key(int key);

// The four built-in keymaps with their default bindings (default_keymaps.cpp).
void build_default_keymaps();

void dispatch_key(int key);
int read_sequence_key();

// Names of the extended codes 1 to 183 that follow 255; none for a code without a name.
constexpr int EXTENDED_NAME_COUNT = 183;
const char* extended_key_name(int code);
