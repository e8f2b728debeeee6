// The directory commands over dir_stack: cd, pwd, pushd, pushlibd, popd and dirs. A directory
// change that fails leaves the stack exactly as it was; every success redraws the mode lines,
// which may show the current directory.
#include <cstring>
#include <string>
#include <utility>

#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "system/path.h"
#include "minibuffer/prompt.h"
#include "text/buffer.h"

void cmd_pwd() {
    post_message_now(": %f => \"%s\"", current_directory());
    keep_message = true;
}

// Appends as much of text as fits; the message line cuts long listings anyway.
static void append_cut(char* dst, std::size_t size, const char* text) {
    const std::size_t used = std::strlen(dst);
    truncstrsub(dst + used, text, size - used);
}

void cmd_dirs() {
    char list[MESSAGE_SIZE] = "";
    for (const std::string& dir : dir_stack) {
        append_cut(list, sizeof list, display_name(dir.c_str(), true));
        append_cut(list, sizeof list, " ");
    }
    post_message(": %f %s", list);
}

void cmd_cd() {
    char dir[PATH_SIZE];
    ask_directory_name(nullptr, current_directory(), dir);
    if (change_dir(dir) != 0) {
        post_message("cd: cannot change into %s.", dir);
        return;
    }
    dir_stack.front() = dir;
    mode_lines_changed = true;
    cmd_pwd();
}

void push_dir(const char* name) {
    mode_lines_changed = true;
    if (!name[0]) {
        if (dir_stack.size() < 2) abort_command("pushd: no other directory.");
        if (change_dir(dir_stack[1].c_str()) != 0) {
            post_message("pushd: cannot change back into %s.", dir_stack[1].c_str());
            return;
        }
        std::swap(dir_stack[0], dir_stack[1]);
    } else {
        if (change_dir(name) != 0) {
            post_message("pushd: cannot change into %s.", name);
            return;
        }
        dir_stack.insert(dir_stack.begin(), name);
    }
    cmd_dirs();
}

void cmd_pushd() {
    char dir[PATH_SIZE];
    ask_directory_name(nullptr, "", dir);
    push_dir(dir);
}

void cmd_pushlibd() { push_dir(share_dir_pathname); }

void cmd_popd() {
    if (dir_stack.size() < 2) abort_command("popd: directory stack is empty.");
    if (change_dir(dir_stack[1].c_str()) != 0) {
        post_message("popd: cannot change back into %s.", dir_stack[1].c_str());
        return;
    }
    dir_stack.erase(dir_stack.begin());
    mode_lines_changed = true;
    cmd_dirs();
}
