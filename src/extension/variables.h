// Variables as named objects: the table that set, print, insert-variable, ifvar and
// completion work on, and the operations that print, find, choose and set a variable.
#pragma once

#include <array>
#include <cstddef>

#include "base/settings.h"
#include "base/types.h"

struct Variable : NamedObject {
    void* value; // a 32-bit int for numbers, keys and on/off; a character array for texts
    int size;    // 4 for numbers; the capacity (NUL included) for texts
    int type;    // VariableType bits
};

constexpr int VARIABLE_COUNT = 77;

// Sorted by name in byte order, ended by an entry without a name.
extern Variable variable_table[];
extern const int variable_count;
// The names of variable_table in the same order, ended by none: the completion table.
extern const char* const variable_names[VARIABLE_COUNT + 1];
// For 'a' to 'z' and '{': the index of the first variable beginning with that letter, or -1.
extern const std::array<int, 27> variable_letter_index;

// Writes the printed form of v's value into buf (capacity size); cut silently.
void format_variable(const Variable* v, char* buf, std::size_t size);
// Finds the variable that name is or uniquely begins (exactly as written, no case folding),
// writes its printed form into buf and gives it. Unknown or ambiguous names abort.
Variable* lookup_variable(const char* name, char* buf, std::size_t size);
// Reads a variable name with completion; the default is the variable chosen the time before.
Variable* choose_variable(const char* prompt);
// Reads a new value for v as its type says, checks it and stores it, then asks for the
// redrawing its flags name. prompt is the text shown while the value is read; it is formatted
// once more by some readers, so it must hold no '%' (names of variables and commands hold none).
void set_variable(Variable* v, const char* prompt);
// Tells the terminal and the file names the text mode (`utf-8`), as each keeps it: called
// whenever the mode may have changed.
void tell_text_mode();
