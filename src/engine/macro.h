// Keyboard and named macros: the list of all macros, the keyboard macro's recording, and the
// stack of running macros that read_key consults before the terminal. A macro lives until the
// process ends; only its keys are ever replaced, so a pointer to a macro never dangles.
#pragma once

#include "base/loop_state.h"
#include "base/types.h"

// A named string of key codes replayed as if typed.
struct Macro : NamedObject {
    int length;          // number of key codes
    unsigned char* body; // none when length is 0; the keyboard macro's is the recording buffer
    Macro* next;         // the list of all macros, the keyboard macro first
};

constexpr int MAX_CHOOSABLE_MACROS = 99; // the keyboard macro included
constexpr int MAX_MACRO_KEYS = 32768;    // the longest body define-macro accepts

extern Macro keyboard_macro;       // "keyboard-macro", entered at start-up
extern Macro* macro_list;          // every macro in the order first stored

// Enters the keyboard macro as the first macro (start-up).
void enter_keyboard_macro();

// Next key of the running macros, or -1 when none runs. Finished repetitions and finished
// macros are dropped on the way, so an outer macro goes on with its own next key.
int mac_getc();
bool macro_running();
// Starts macro with arg_count repetitions; a macro already running or a count below 1 aborts.
void push_macro_stack(Macro* macro);
void pop_macro_stack();
void stop_all_macros();

// Appends a key typed while defining.
void record_key(int key);
// Called as each key sequence starts while defining: the keyboard macro ends just before the
// sequence's first key, which is the last key recorded; a sequence replayed from a macro
// leaves the length alone.
void cut_recording();
// Empties the recording and the keyboard macro (begin-kbd-macro).
void restart_recording();

// Gives macro (a new one called name when none) a copy of keys; gives the macro stored.
Macro* store_macro(Macro* macro, const char* name, int length, const unsigned char* keys);

// Turns a define-macro body into key codes ('\' and '^' combine with the next character);
// gives the number of keys. Aborts on a body that ends after '\' or '^', a '^' without a
// control form, or more than capacity keys ("Macro too large").
int macro_keys_from_text(const char* text, unsigned char* keys, int capacity);
// Writes keys in the form macro_keys_from_text reads back.
void write_macro_keys(FileStream* stream, const unsigned char* keys, int length);
