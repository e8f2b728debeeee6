// Keymap storage: full keymaps index 256 entries directly, sparse ones binary-search a sorted
// pair array that grows 8 pairs at a time and turns into a full table at its 81st pair. Every
// keymap is on keymap_chain until it is freed; permanent ones are never freed.
#include "engine/keymap.h"

#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/memory.h"

// Creates, searches, changes and frees the maps that key dispatch walks. The kind word decides
// which storage is in use, the table or the pairs, so each operation tests it first and only
// make_full changes it. Sparse operations all go through search_pairs, which relies on ascending,
// unique keys, and bind_sparse keeps them that way. Binding over a nested keymap frees the old one
// along with the keymaps below it.
Keymap* keymap_chain;
Keymap* global_map;
Keymap* esc_map;
Keymap* ctlx_map;
Keymap* non_ascii_map;

namespace {

// Position of a key in a sparse keymap's pairs, or where it would be inserted.
struct PairSearch {
    int index;
    bool found;
};

// With keys 10, 20 and 30, a search for 15 ends at index 1, not found: the place to insert 15 and
// also the first larger key, which next_bound_key relies on.
PairSearch search_pairs(const Keymap* map, int key) {
    int low = 0, high = map->count;
    while (low < high) {
        int mid = (low + high) / 2;
        if (map->pairs[mid].key == key) return {mid, true};
        if (map->pairs[mid].key < key)
            low = mid + 1;
        else
            high = mid;
    }
    return {low, false};
}

NamedObject** new_full_table() {
    auto** table = static_cast<NamedObject**>(alloc_or_fail(KEYMAP_SIZE * sizeof(NamedObject*)));
    std::memset(table, 0, KEYMAP_SIZE * sizeof(NamedObject*));
    return table;
}

// A sparse keymap at its limit becomes a full one holding the same bindings.
void make_full(Keymap* map) {
    // The conversion happens inside the same Keymap, so prefix bindings and chain links that point
    // to it stay valid.
    NamedObject** table = new_full_table();
    for (int i = 0; i < map->count; i++)
        table[map->pairs[i].key] = map->pairs[i].object;
    std::free(map->pairs);
    map->pairs = nullptr;
    map->count = map->capacity = 0;
    map->table = table;
    map->kind_word = OBJ_FULL_KEYMAP;
}

void bind_sparse(Keymap* map, int key, NamedObject* object) {
    PairSearch at = search_pairs(map, key);
    if (at.found) {
        // Rebinding a key to the object it already has must not free that object, since the
        // binding goes on using it.
        if (map->pairs[at.index].object != object) free_keymap(map->pairs[at.index].object);
        if (object) {
            map->pairs[at.index].object = object;
        } else {
            // Closes the gap over the removed pair: with 5 pairs and index 1, the 3 after it move
            // down. The capacity stays as it was.
            std::memmove(&map->pairs[at.index], &map->pairs[at.index + 1],
                         (map->count - at.index - 1) * sizeof(KeyPair));
            map->count--;
        }
        return;
    }
    // Unbinding an absent key stores nothing, so no pair ever holds a null object and
    // next_bound_key can trust every pair it finds.
    if (!object) return;
    if (map->count == map->capacity) {
        // Tested only when the array is full, that is at multiples of 8: at 72 pairs it still
        // grows to 80, and at 80 it converts.
        if (map->count > SPARSE_LIMIT) {
            make_full(map);
            map->table[key] = object;
            return;
        }
        map->pairs = static_cast<KeyPair*>(
            realloc_or_fail(map->pairs, (map->capacity + SPARSE_GROWTH) * sizeof(KeyPair)));
        map->capacity += SPARSE_GROWTH;
    }
    std::memmove(&map->pairs[at.index + 1], &map->pairs[at.index],
                 (map->count - at.index) * sizeof(KeyPair));
    map->pairs[at.index] = {key, object};
    map->count++;
}

void unlink_keymap(Keymap* map) {
    // Walking the links rather than the maps lets the head of the chain be removed like any other
    // entry.
    for (Keymap** link = &keymap_chain; *link; link = &(*link)->next) {
        if (*link == map) {
            *link = map->next;
            return;
        }
    }
}

} // namespace

Keymap* make_keymap(int kind, NamedObject** static_table, const char* name) {
    auto* map = static_cast<Keymap*>(alloc_or_fail(sizeof(Keymap)));
    *map = Keymap{};
    map->kind_word = kind;
    map->name = name;
    if (kind == OBJ_FULL_KEYMAP) {
        map->table = static_table ? static_table : new_full_table();
        // A static table was not allocated here, so the map must never reach the std::free calls
        // in free_keymap.
        map->permanent = static_table != nullptr;
    }
    map->next = keymap_chain;
    keymap_chain = map;
    return map;
}

NamedObject* lookup_key(Keymap* map, int key) {
    if (!map || key < 0 || key >= KEYMAP_SIZE) return nullptr;
    if ((map->kind_word & KIND_MASK) == OBJ_FULL_KEYMAP) return map->table[key];
    PairSearch at = search_pairs(map, key);
    return at.found ? map->pairs[at.index].object : nullptr;
}

void bind_key(Keymap* map, int key, NamedObject* object) {
    if (key < 0 || key >= KEYMAP_SIZE) return;
    if ((map->kind_word & KIND_MASK) == OBJ_FULL_KEYMAP) {
        NamedObject* old = map->table[key];
        // The new binding is stored before the old one is freed, so the table never points to a
        // freed keymap.
        map->table[key] = object;
        if (old != object) free_keymap(old);
        return;
    }
    bind_sparse(map, key, object);
}

int next_bound_key(Keymap* map, int key) {
    if (key < 0) key = 0;
    if ((map->kind_word & KIND_MASK) == OBJ_FULL_KEYMAP) {
        while (key < KEYMAP_SIZE && !map->table[key])
            key++;
        return key;
    }
    // A search that misses still gives the next larger key's index; an index equal to count means
    // no key is left.
    PairSearch at = search_pairs(map, key);
    return at.index < map->count ? map->pairs[at.index].key : KEYMAP_SIZE;
}

void free_keymap(NamedObject* object) {
    // Commands, macros and null stop here, so freeing a map leaves the commands and macros it
    // binds alive.
    if (!is_keymap(object)) return;
    auto* map = static_cast<Keymap*>(object);
    if (map->permanent) return;
    // Unlinked before its memory goes, or the chain would lead into freed storage.
    unlink_keymap(map);
    if ((map->kind_word & KIND_MASK) == OBJ_FULL_KEYMAP) {
        for (int key = 0; key < KEYMAP_SIZE; key++)
            free_keymap(map->table[key]);
        std::free(map->table);
    } else {
        for (int i = 0; i < map->count; i++)
            free_keymap(map->pairs[i].object);
        std::free(map->pairs);
    }
    std::free(map);
}

// Looks in the global map alone; a prefix bound only in a buffer's local map gives false.
bool is_prefix_key(int key) {
    return is_keymap(lookup_key(global_map, key));
}
