// Help: listings made from the editor's own tables (bindings, keys of an object, names that
// contain a word) and the documentation entries of the share directory's "cmds.txt".
#pragma once

#include <cstddef>

#include "base/types.h"
#include "engine/keymap.h"

// One typeout line per binding of map, recursing into keymaps; a keymap already on the path
// being walked is skipped (its visiting flag).
void describe_bindings_walk(Keymap* map, const char* prefix);
// The keys that run object, global map first and then the current buffer's local keymap
// ("Local:"), as a list joined by ", "; empty when no key runs it. Cut silently at size.
void keys_for_object(const NamedObject* object, char* buf, std::size_t size);
// The documentation listing of object from "cmds.txt"; kind is "Command" or "Variable".
void document(const char* kind, const NamedObject* object, bool with_keys);
