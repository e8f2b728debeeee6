// The prompts built on read_reply: a string with a default, a string ended by keys of the
// caller's choosing, and a yes-or-no question. Each formats its prompt into PROMPT_SIZE
// characters before asking, so a prompt never aliases the message it is shown in.
#include <cstring>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "engine/keys.h"
#include "display/message.h"
#include "engine/ask.h"

bool minibuffer_active;
char reply_text[LINEBUF_SIZE];
const char* (*reply_reader)(const char* terminators, ReplyHandler handler,
                            const char* default_text, const char* prompt) = nullptr;

namespace {

constexpr const char* LINE_TERMINATORS = "\r\n";
constexpr int YES_NO_WAIT_TENTHS = 10;

// A non-empty reply that begins word, letter case aside.
bool begins_word(const char* reply, const char* word) {
    if (!*reply || std::strlen(reply) > std::strlen(word)) return false;
    for (; *reply; ++reply, ++word)
        if (upper_case_map[static_cast<unsigned char>(*reply)] !=
            upper_case_map[static_cast<unsigned char>(*word)])
            return false;
    return true;
}

bool ask_one_key(const char* question) {
    const ByteCount end = byte_length(question);
    for (;;) {
        set_message(question);
        cursor_in_message_line = true;
        message_cursor = end;
        int key = read_key();
        cursor_in_message_line = false;
        if (key < 0) abort_command("[command line too short]");
        if (key == abort_char) abort_command("[Aborted]");
        int folded = upper_case_map[key & 0xFF];
        if (folded == 'N') return false;
        if (folded == 'Y') return true;
        append_message("[Type Y or N]");
        cursor_in_message_line = true;
        wait_for_input(YES_NO_WAIT_TENTHS);
    }
}

bool ask_typed_word(const char* question) {
    for (;;) {
        const char* reply = ask_string(nullptr, "%s", question);
        if (begins_word(reply, "yes")) return true;
        if (begins_word(reply, "no")) return false;
        ring_bell();
    }
}

} // namespace

const char* ask_with_keys_v(const char* terminators, ReplyHandler handler,
                            const char* default_text, const char* format, FormatArgs args) {
    char prompt[PROMPT_SIZE];
    format_message_v(prompt, sizeof prompt, format, args);
    return reply_reader(terminators, handler, default_text, prompt);
}

const char* ask_string_v(const char* default_text, const char* format, FormatArgs args) {
    const char* reply = ask_with_keys_v(LINE_TERMINATORS, nullptr, default_text, format, args);
    if (reply) return reply;
    // An empty default is still a default: "type Return to skip" questions rely on it.
    if (default_text) return default_text;
    abort_command("[No default]");
}

bool ask_yes_no_v(const char* format, FormatArgs args) {
    char question[PROMPT_SIZE];
    format_message_v(question, sizeof question, format, args);
    return one_key_confirmation ? ask_one_key(question) : ask_typed_word(question);
}

int ask_number(const char* prompt, const char* default_text, int base) {
    const char* reply = ask_string(default_text, prompt);
    int value = 0;
    if (!parse_number(reply ? reply : "", base, true, &value))
        abort_command("That's not a number!");
    return value;
}
