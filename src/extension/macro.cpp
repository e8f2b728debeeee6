// The macro state that the key readers consult. Until macros are built there is only the
// empty keyboard macro: nothing records, nothing runs, and running or choosing a macro says so.
#include "extension/macro.h"

#include "command/unwind.h"

bool macro_defining;
bool macro_input_suspended;
bool macros_changed;

namespace {
Macro keyboard_macro;
}

void enter_keyboard_macro() {
    keyboard_macro.kind_word = OBJ_MACRO;
    keyboard_macro.name = "keyboard-macro";
}

int mac_getc() {
    return -1;
}
bool macro_running() {
    return false;
}
void push_macro_stack(Macro*) {
    abort_command("[macros are not built yet]");
}
void stop_all_macros() {}
void record_key(int) {}
void cut_recording() {}
Macro* choose_macro(const char*, int) {
    abort_command("[macros are not built yet]");
}
