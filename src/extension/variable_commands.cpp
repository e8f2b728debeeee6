// The commands that work on any variable - set, print, insert-variable - and the reading of a
// new value by the variable's type. A value is checked completely before it is stored, so a
// refused reply leaves the variable as it was; redrawing follows only a stored value.
#include <cstdint>

#include "base/chars.h"
#include "base/format.h"
#include "base/unwind.h"
#include "engine/keymap.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "editing/insert.h"
#include "minibuffer/complete.h"
#include "extension/variables.h"
#include "minibuffer/prompt.h"
#include "system/files.h"
#include "text/buffer.h"

namespace {

constexpr const char* LINE_ENDS = "\r\n";
constexpr int PRINTED_SIZE = 512;
constexpr int ON_OFF_MODE = COMPLETE_LOWER | COMPLETE_EXISTING | COMPLETE_EMPTY_OK;
constexpr const char* on_off_names[] = {"off", "on", nullptr};

const Variable* previous_choice;

std::int32_t& number_of(Variable* v) {
    return *static_cast<std::int32_t*>(v->value);
}
char* text_of(Variable* v) {
    return static_cast<char*>(v->value);
}

int minimum_of(int type) {
    switch (type) {
    case VAR_NUMBER_ZERO:
        return 0;
    case VAR_NUMBER_ONE:
        return 1;
    default:
        return -1;
    }
}

void set_number(Variable* v, const char* prompt) {
    char current[16];
    format_variable(v, current, sizeof current);
    const int value = ask_number(prompt, current, 10);
    const int minimum = minimum_of(v->type & VAR_TYPE_MASK);
    if (value < minimum) abort_command("[%s must not be less than %d]", v->name, minimum);
    number_of(v) = value;
}

// The opposite of the current value is offered; no choice at all toggles.
void set_on_off(Variable* v, const char* prompt) {
    const int current = number_of(v) ? 1 : 0;
    const int chosen =
        complete_from_table(on_off_names, on_off_names[!current], prompt, ON_OFF_MODE);
    number_of(v) = chosen < 0 ? !current : chosen;
    post_message("%s%s", prompt, on_off_names[number_of(v)]);
}

void set_text(Variable* v, const char* prompt) {
    const char* reply = read_reply(LINE_ENDS, nullptr, text_of(v), prompt);
    // A reply longer than the capacity is refused ("string too long") before anything is copied.
    copystr_checked(text_of(v), reply ? reply : "", v->size);
}

// A start-up file line that ends before the key gives no key: storing that end marker would
// leave a key variable matching no key at all (an abort-char nothing could type).
void set_key(Variable* v, const char* prompt) {
    post_message("%s", prompt);
    const int key = read_sequence_key();
    if (key < 0) abort_command("[no key for %s]", v->name);
    number_of(v) = key;
}

void set_file_name(Variable* v, const char* prompt) {
    char path[PATH_SIZE];
    copystr_checked(text_of(v), ask_file_name(prompt, text_of(v), path), v->size);
}

void show_redrawing(int type) {
    if (type & VAR_MODE_LINES) mode_lines_changed = true;
    if (type & VAR_REDRAW) {
        clear_screen_image(true);
        tell_text_mode(); // the utf-8 mode is one of these
    }
    // The terminal layer's set-up is safe to run again: it only applies the modes anew.
    if (type & VAR_CONSOLE) term_setup();
}

// The chosen variable's printed value, into PRINTED_SIZE bytes.
const Variable* print_chosen(char* printed) {
    const Variable* v = choose_variable(": %f ");
    format_variable(v, printed, PRINTED_SIZE);
    return v;
}

} // namespace

void tell_text_mode() {
    term_set_text_mode(utf_8 != 0);
    set_names_utf8(utf_8 != 0);
}

Variable* choose_variable(const char* prompt) {
    const char* default_name = previous_choice ? previous_choice->name : nullptr;
    const int chosen = complete_from_table(variable_names, default_name, prompt, COMPLETE_EXISTING);
    if (chosen < 0 || chosen >= variable_count) abort_command();
    previous_choice = &variable_table[chosen];
    return &variable_table[chosen];
}

void set_variable(Variable* v, const char* prompt) {
    if (v->type & VAR_READ_ONLY) abort_command("[cannot set readonly variable %s]", v->name);
    switch (v->type & VAR_TYPE_MASK) {
    case VAR_ON_OFF:
        set_on_off(v, prompt);
        break;
    case VAR_TEXT:
        set_text(v, prompt);
        break;
    case VAR_KEY:
        set_key(v, prompt);
        break;
    case VAR_FILE_NAME:
        set_file_name(v, prompt);
        break;
    default:
        set_number(v, prompt);
        break;
    }
    show_redrawing(v->type);
}

void cmd_set() {
    Variable* v = choose_variable(": %f ");
    char prompt[PROMPT_SIZE];
    format_message(prompt, sizeof prompt, ": %f %s ", v->name);
    set_variable(v, prompt);
}

void cmd_print() {
    char printed[PRINTED_SIZE];
    const Variable* v = print_chosen(printed);
    post_message_now(": %f %s => %s", v->name, printed);
    keep_message = true;
}

void cmd_insert_variable() {
    char printed[PRINTED_SIZE];
    print_chosen(printed);
    insert_string(printed);
    keep_message = true;
}
