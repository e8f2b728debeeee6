// Keyboard and named macros: what the key readers and the dispatcher need of them. The macro
// commands themselves are not built yet, so no macro is ever defined or running: mac_getc
// always gives -1 and nothing is recorded.
#pragma once

#include "types.h"

struct Macro : NamedObject {
    int length;
    unsigned char* body; // none when length is 0
    Macro* next;         // the list of all macros, the keyboard macro first
};

extern bool macro_defining;        // a keyboard macro is being recorded
extern bool macro_input_suspended; // make-macro-interactive holds the running macro back
extern bool macros_changed;        // a macro changed since macros were last written

// Enters the keyboard macro as the first macro (start-up).
void enter_keyboard_macro();
int mac_getc(); // next key of the running macros, or -1
bool macro_running();
void push_macro_stack(Macro* macro);
void stop_all_macros();
void record_key(int key);
void cut_recording();
// Offers every macro for completion; none when the reply names no macro (completion mode 14).
Macro* choose_macro(const char* prompt, int completion_mode);
