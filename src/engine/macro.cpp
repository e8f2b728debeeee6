// The macro runtime: the list of all macros, the keyboard macro's recording buffer, and the
// stack of running macros. A frame reads its macro's length and body afresh for every key, so
// a macro whose keys are replaced or whose recording grows while it runs is never read past
// its end; a macro is on the stack at most once, which is what stops a macro running itself.
#include "engine/macro.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/argument.h"
#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/unwind.h"
#include "base/memory.h"

Macro keyboard_macro;
Macro* macro_list;

namespace {

constexpr int RECORDING_GROWTH = 16;

// One running macro: the offset of its next key and the repetitions left, the current one
// included.
struct MacroFrame {
    Macro* macro;
    int offset;
    int count;
};

std::vector<MacroFrame> macro_stack; // the top is the back

unsigned char* recording;
int recording_count;
int recording_capacity;
// Whether the last key read was typed and recorded rather than replayed from a macro: only
// then is it the first key of the sequence being dispatched, the one cut_recording leaves out.
bool last_key_recorded;

bool on_stack(const Macro* macro) {
    for (const MacroFrame& frame : macro_stack)
        if (frame.macro == macro) return true;
    return false;
}

void log_stack() {
    for (auto frame = macro_stack.rbegin(); frame != macro_stack.rend(); ++frame)
        debug_log("stack \"%s\"\n", frame->macro->name);
}

} // namespace

void enter_keyboard_macro() {
    keyboard_macro.kind_word = OBJ_MACRO;
    keyboard_macro.name = "keyboard-macro";
    keyboard_macro.length = 0;
    keyboard_macro.body = recording;
    keyboard_macro.next = nullptr;
    macro_list = &keyboard_macro;
}

bool macro_running() {
    return !macro_stack.empty();
}

void push_macro_stack(Macro* macro) {
    debug_log("push_macro_stack \"%s\" %d\n", macro->name, arg_count);
    if (debug_enabled_flag()) log_stack();
    if (on_stack(macro)) abort_command("[Cannot execute macro recursively]");
    if (arg_count <= 0) abort_command("[Cannot execute macro a negative number of times]");
    macro_stack.push_back({macro, 0, arg_count});
    debug_log("push_macro_stack added \"%s\"\n", macro->name);
}

void pop_macro_stack() {
    if (macro_stack.empty()) return;
    const char* name = macro_stack.back().macro->name;
    macro_stack.pop_back();
    debug_log("pop_macro_stack \"%s\" newtop=\"%s\"\n", name,
              macro_stack.empty() ? "" : macro_stack.back().macro->name);
}

void stop_all_macros() {
    while (!macro_stack.empty()) pop_macro_stack();
}

int mac_getc() {
    while (!macro_stack.empty()) {
        MacroFrame& top = macro_stack.back();
        const Macro* m = top.macro;
        debug_log("mac_getc \"%s\" len=%d off=%d count=%d \n", m->name, m->length, top.offset,
                  top.count);
        if (m->length <= 0) {
            // No key of it can run between its repetitions, so they all end at once: counting
            // down 2^31 of them would keep an abort waiting for seconds.
            pop_macro_stack();
            continue;
        }
        if (top.offset >= m->length) {
            top.offset = 0;
            if (--top.count <= 0) pop_macro_stack();
            continue;
        }
        const int key = m->body[top.offset++];
        last_key_recorded = false;
        debug_log("mac_getc -> %d %c\n", key, (char_class_of(key) & C_PRINT) ? key : '~');
        return key;
    }
    return -1;
}

void record_key(int key) {
    if (recording_count == recording_capacity) {
        const int capacity = recording_capacity + RECORDING_GROWTH;
        recording = static_cast<unsigned char*>(realloc_or_fail(recording, capacity));
        recording_capacity = capacity;
        keyboard_macro.body = recording;
    }
    recording[recording_count++] = static_cast<unsigned char>(key);
    last_key_recorded = true;
}

void cut_recording() {
    if (recording_count > 0 && last_key_recorded) keyboard_macro.length = recording_count - 1;
}

void restart_recording() {
    recording_count = 0;
    keyboard_macro.length = 0;
}

Macro* store_macro(Macro* macro, const char* name, int length, const unsigned char* keys) {
    unsigned char* body = nullptr;
    if (length > 0) {
        body = static_cast<unsigned char*>(alloc_or_fail(length));
        std::memcpy(body, keys, length);
    }
    if (!macro) {
        macro = static_cast<Macro*>(alloc_or_fail(sizeof(Macro)));
        *macro = Macro{};
        macro->kind_word = OBJ_MACRO;
        macro->name = copy_string(name);
    } else {
        std::free(macro->body);
    }
    macro->length = length;
    macro->body = body;
    Macro** end = &macro_list;
    while (*end && *end != macro) end = &(*end)->next;
    if (!*end) *end = macro;
    if (start_up_file_depth == 0) macros_changed = true;
    return macro;
}
