// Completion of a reply against a table of names. The completion step runs for each
// terminating key of the prompt and either accepts the reply (with the chosen index) or
// completes it and leaves the prompt open: Tab only completes, space and Return also accept a
// single match, "?" lists. The table and mode are those of the one prompt that is active.
#include "minibuffer/complete.h"

#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "base/unwind.h"
#include "engine/keys.h"
#include "display/message.h"
#include "display/typeout.h"
#include "minibuffer/prompt.h"
#include "minibuffer/reply_edit.h"
#include "text/buffer.h"

namespace {

constexpr const char* TABLE_TERMINATORS = "\r\n \t?";
constexpr int NOTE_TENTHS = 7;

const char* const* table_names;
int table_mode;
int chosen_index;

int prefix_length(const char* a, const char* b) {
    int n = 0;
    while (a[n] && a[n] == b[n]) n++;
    return n;
}

struct Matches {
    int count = 0;
    int last = -1;
    int common = 0;   // length of the beginning all matches share
    int longest = 0;  // the longest beginning of the reply that some name shares
    bool exact = false;
    int exact_index = -1;
};

Matches match_reply(const char* reply) {
    Matches m;
    int length = static_cast<int>(std::strlen(reply));
    for (int i = 0; table_names[i]; i++) {
        const char* name = table_names[i];
        m.longest = std::max(m.longest, prefix_length(name, reply));
        if (std::strncmp(name, reply, length) != 0) continue;
        if (!m.exact && name[length] == '\0') {
            m.exact = true;
            m.exact_index = i;
        }
        m.common = m.count == 0 ? static_cast<int>(std::strlen(name))
                                : std::min(m.common, prefix_length(name, table_names[m.last]));
        m.last = i;
        m.count++;
    }
    return m;
}

// Matches against the copy in reply_text: a listing sent into a buffer makes that buffer
// current, which replaces the reply line that reply points into.
void list_table(const char* reply) {
    truncstrsub(reply_text, reply, sizeof reply_text);
    bool numbered = (table_mode & COMPLETE_NUMBERED) && !*reply_text;
    std::size_t length = std::strlen(reply_text);
    start_typeout("Completion");
    for (int i = 0; table_names[i] && !typeout_stopped; i++) {
        if (numbered) typeout("%2d %s", i + 1, table_names[i]);
        else if (std::strncmp(table_names[i], reply_text, length) == 0) typeout("%s", table_names[i]);
    }
    end_typeout();
}

// The number typed as a reply, when it is one from 1 to the number of names; else 0.
int chosen_number(const char* reply) {
    int count = 0;
    while (table_names[count]) count++;
    int value = 0;
    for (const char* p = reply; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + (*p - '0');
        if (value > count) return 0;
    }
    return value;
}

int accept(int index) {
    chosen_index = index;
    return 0;
}

void note(const char* text) {
    append_message("%s", text);
    wait_for_input(NOTE_TENTHS);
}

void lower_case_reply() {
    char lowered[LINEBUF_SIZE];
    int n = 0;
    for (const char* p = reply_line(); *p; ++p)
        lowered[n++] = static_cast<char>(lower_case_map[static_cast<unsigned char>(*p)]);
    if (std::memcmp(lowered, reply_line(), n) == 0) return;
    int point = reply_point();
    replace_reply(0, n, lowered, n);
    set_reply_point(point);
}

int completion_step(int key) {
    if (table_mode & COMPLETE_LOWER) lower_case_reply();
    const bool in_start_up = start_up_file_depth > 0;
    if (key == '?') {
        if (in_start_up) abort_command("[invalid `?']");
        list_table(reply_line());
        return 1;
    }
    const bool ret = key == '\r' || key == '\n' || in_start_up;
    const char* reply = reply_line();
    const Matches m = match_reply(reply);
    const bool existing = table_mode & COMPLETE_EXISTING;
    if (m.exact && existing && key != '\t') return accept(m.exact_index);
    if (ret && *reply) {
        if (table_mode & COMPLETE_NUMBERED)
            if (int number = chosen_number(reply)) return accept(number - 1);
        if (table_mode & COMPLETE_NEW) return accept(-1);
    }
    if (ret && !*reply && (table_mode & COMPLETE_EMPTY_OK)) return accept(-1);
    if (m.count == 1 && key != '\t' && existing) return accept(m.last);
    if (in_start_up) abort_command("[\"%s\" %s]", reply, m.count > 1 ? "ambiguous" : "unknown");
    int length = static_cast<int>(std::strlen(reply));
    if (m.count == 0) {
        note(" [unknown]");
        if (!(table_mode & COMPLETE_NEW)) replace_reply(m.longest, length, "", 0);
        return 1;
    }
    if (m.common > length)
        replace_reply(length, length, table_names[m.last] + length, m.common - length);
    else
        set_reply_point(length);
    if (m.common <= length || ret) note(m.count == 1 ? " [complete]" : " [ambiguous]");
    return 1;
}

} // namespace

int complete_from_table(const char* const* names, const char* default_text, const char* prompt,
                        int mode) {
    if (minibuffer_active) abort_command();
    char text[PROMPT_SIZE];
    format_message(text, sizeof text, prompt ? prompt : "");
    table_names = names;
    table_mode = mode;
    chosen_index = -1;
    read_reply(TABLE_TERMINATORS, completion_step, default_text, text);
    return chosen_index;
}

const char* ask_buffer_name(const Buffer* default_buffer, int flags) {
    const char* default_name = default_buffer ? default_buffer->name : nullptr;
    char prompt[BUFFER_NAME_SIZE];
    if (default_name && !std::strchr(default_name, '%'))
        format_message(prompt, sizeof prompt, ": %%f (default %s) ", default_name);
    else
        copystr_checked(prompt, ": %f ", sizeof prompt);
    static const char* names[BUFFER_TABLE_SIZE];
    int n = 0;
    for (const Buffer* b = buffer_list; b; b = b->next) {
        if (!b->name) continue;
        if (n == BUFFER_TABLE_SIZE - 1) abort_command("too many buffers to list");
        names[n++] = b->name;
    }
    names[n] = nullptr;
    const int chosen =
        complete_from_table(names, default_name, prompt, flags | (default_name ? 16 : 0));
    if (chosen >= 0) return names[chosen];
    if (!reply_text[0] && default_name) return default_name;
    return reply_text;
}
