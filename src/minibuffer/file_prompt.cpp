// The file and directory prompts: the default shown in short form, $NAME expansion of the
// reply, completion on space, tab and "?", and the absolute name as the result. The short
// default is copied at once: display_name's area is overwritten by the next caller.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/chars.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "display/screen.h"
#include "system/path.h"
#include "minibuffer/file_complete.h"
#include "minibuffer/prompt.h"
#include "minibuffer/reply_edit.h"
#include "system/process.h"

namespace {

constexpr const char* FILE_TERMINATORS = "\r\n \t?";

bool is_name_char(unsigned char c) { return std::isalnum(c) || c == '_'; }

int file_name_handler(int key) {
    if (expand_environment_variables) {
        std::string text = reply_line();
        int point = expand_environment_names(text, reply_point());
        if (text != reply_line()) {
            replace_reply(0, static_cast<int>(std::strlen(reply_line())), text.data(),
                          static_cast<int>(text.size()));
            set_reply_point(point);
        }
    }
    if (key == '\r' || key == '\n') return 0;
    return complete_file_name(key);
}

char* ask_path(const char* prompt, const char* default_name, char* result, bool directories) {
    // An empty default is a default all the same: an empty reply then gives an empty name.
    char short_default[PATH_SIZE] = "";
    if (default_name)
        truncstrsub(short_default, display_name(default_name, true), sizeof short_default);
    char text[MESSAGE_SIZE];
    if (prompt) truncstrsub(text, prompt, PROMPT_SIZE);
    else format_message(text, PROMPT_SIZE, ": %f ");
    if (display_default_filenames && *short_default) {
        std::size_t before = std::strlen(text);
        format_message(text + before, sizeof text - before, "(default %s) ", short_default);
        // A default that would take half the screen or more is left to ^R.
        if (2 * static_cast<int>(std::strlen(text)) >= CO) text[before] = '\0';
    }
    Restore<bool> only(directories_only, directories); // for this one prompt
    const char* reply =
        read_reply(FILE_TERMINATORS, file_name_handler, default_name ? short_default : nullptr, text);
    if (!reply) {
        if (!default_name) abort_command("[No default file name]");
        reply = short_default;
    }
    canonical_path(reply, result);
    return result;
}

} // namespace

int expand_environment_names(std::string& text, int point) {
    std::size_t at = 0;
    while ((at = text.find('$', at)) != std::string::npos) {
        std::size_t end = at + 1;
        while (end < text.size() && is_name_char(static_cast<unsigned char>(text[end]))) end++;
        std::string name = text.substr(at + 1, end - at - 1);
        const char* value = name.empty() ? nullptr : environment_value(name.c_str());
        if (!value) {
            at = end + 1;
            continue;
        }
        int removed = static_cast<int>(end - at);
        int added = static_cast<int>(std::strlen(value));
        text.replace(at, end - at, value);
        int dollar = static_cast<int>(at);
        if (point >= dollar + removed) point += added - removed;
        else if (point > dollar) point = dollar + added;
        at += added;
    }
    return point;
}

char* ask_file_name(const char* prompt, const char* default_name, char* result) {
    return ask_path(prompt, default_name, result, false);
}

char* ask_directory_name(const char* prompt, const char* default_name, char* result) {
    return ask_path(prompt, default_name, result, true);
}
