// The macro commands: recording the keyboard macro, running and naming macros, typing one in
// as text, and writing them all to a file of define-macro lines. The text form written here is
// exactly what define-macro reads, so sourcing the file gives every macro its keys back.
#include <array>
#include <cstring>

#include "base/chars.h"
#include "base/loop_state.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "minibuffer/complete.h"
#include "engine/macro.h"
#include "extension/macro_prompt.h"
#include "files/replace_file.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "text/buffer.h"

namespace {

constexpr int RUN_MACRO_MODE = COMPLETE_EXISTING | COMPLETE_NUMBERED;
constexpr int NEW_MACRO_MODE = RUN_MACRO_MODE | COMPLETE_NEW;

// The macro to (re)define and the name it goes by: an existing macro other than the keyboard
// macro, or none with a copy of the new name typed.
struct MacroTarget {
    Macro* macro;
    std::array<char, LINEBUF_SIZE> name;
};

MacroTarget choose_target() {
    MacroTarget target{choose_macro(": %f ", NEW_MACRO_MODE), {}};
    if (target.macro == &keyboard_macro) abort_command("[Can't name it that!]");
    // Later prompts overwrite reply_text, so the new name is kept here.
    truncstrsub(target.name.data(), target.macro ? target.macro->name : reply_text,
                target.name.size());
    return target;
}

} // namespace

int macro_keys_from_text(const char* text, unsigned char* keys, int capacity) {
    int n = 0;
    for (const char* p = text; *p; ++p) {
        int key = static_cast<unsigned char>(*p);
        if (key == '\\' || key == '^') {
            const int next = static_cast<unsigned char>(p[1]);
            // A '\' at the end is an unfinished escape; a '^' at the end has no control form.
            key = caret_char(key, next == 0 && key == '\\' ? -1 : next);
            if (next) ++p;
        }
        if (n == capacity) abort_command("Macro too large");
        keys[n++] = static_cast<unsigned char>(key);
    }
    return n;
}

void write_macro_keys(FileStream* stream, const unsigned char* keys, int length) {
    for (int i = 0; i < length; i++) {
        const int key = keys[i];
        if (key == '\\' || key == '^') {
            stream_putc(stream, '\\');
            stream_putc(stream, key);
        } else if (key < 32) {
            stream_putc(stream, '^');
            stream_putc(stream, key + 64);
        } else if (key == 127) {
            stream_write("^?", 2, stream);
        } else {
            stream_putc(stream, key);
        }
    }
}

Macro* choose_macro(const char* prompt, int completion_mode) {
    const char* names[MAX_CHOOSABLE_MACROS + 1];
    Macro* macros[MAX_CHOOSABLE_MACROS];
    int n = 0;
    for (Macro* m = macro_list; m; m = m->next) {
        if (n == MAX_CHOOSABLE_MACROS) abort_command("[too many macros]");
        macros[n] = m;
        names[n++] = m->name;
    }
    names[n] = nullptr;
    const int chosen = complete_from_table(names, nullptr, prompt, completion_mode);
    if (chosen >= 0 && chosen < n) return macros[chosen];
    if (!(completion_mode & COMPLETE_NEW)) abort_command();
    return nullptr;
}

void cmd_begin_kbd_macro() {
    if (macro_running() || start_up_file_depth > 0)
        abort_command("Cannot define keyboard macro from macro or tarnrc");
    if (macro_defining) {
        set_message("[Already defining ... continue with definition]");
        return;
    }
    mode_lines_changed = true;
    macro_defining = true;
    restart_recording();
    set_message("Defining...");
}

void cmd_end_kbd_macro() {
    mode_lines_changed = true;
    if (!macro_defining) abort_command("[end-kbd-macro: not currently defining macro!]");
    set_message("Keyboard macro defined.");
    macro_defining = false;
}

void cmd_execute_kbd_macro() {
    push_macro_stack(&keyboard_macro);
}

void cmd_execute_macro() {
    push_macro_stack(choose_macro(": %f ", RUN_MACRO_MODE));
}

void cmd_name_kbd_macro() {
    if (keyboard_macro.length == 0) abort_command("[No keyboard macro to name!]");
    if (macro_defining || macro_running()) abort_command("[Can't name while defining/executing]");
    MacroTarget target = choose_target();
    store_macro(target.macro, target.name.data(), keyboard_macro.length, keyboard_macro.body);
}

void cmd_define_macro() {
    MacroTarget target = choose_target();
    const char* body = ask_string("", ": %f %s enter body: ", target.name.data());
    static std::array<unsigned char, MAX_MACRO_KEYS> keys;
    const int length = macro_keys_from_text(body, keys.data(), MAX_MACRO_KEYS);
    store_macro(target.macro, target.name.data(), length, keys.data());
}

static void write_named_macros(FileStream* stream, void*) {
    for (const Macro* m = macro_list; m; m = m->next) {
        if (m == &keyboard_macro) continue;
        format_to_stream(stream, "define-macro %s ", m->name);
        write_macro_keys(stream, m->body, m->length);
        stream_write("\r\n", 2, stream);
    }
}

void cmd_write_macros_to_file() {
    char name[PATH_SIZE];
    ask_file_name(nullptr, nullptr, name);
    replace_file_text(name, NewText{write_named_macros, nullptr, false}, nullptr, false);
    macros_changed = false;
}

void cmd_make_macro_interactive() {
    if (cursor_in_message_line) macro_input_suspended = true;
}
