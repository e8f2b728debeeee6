// Variables as named objects: the table that set, print, insert-variable, ifvar and
// completion work on.
#pragma once

#include "extension/settings.h"
#include "types.h"

struct Variable : NamedObject {
    void* value; // a 32-bit int for numbers, keys and on/off; a character array for texts
    int size;    // 4 for numbers; the capacity (NUL included) for texts
    int type;    // VariableType bits
};

// Sorted by name in byte order, ended by an entry without a name.
extern Variable variable_table[];
extern const int variable_count;
