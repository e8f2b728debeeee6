// Asking for a buffer name, and the buffer commands: selecting, renaming, erasing, deleting
// and listing buffers. A name read from a prompt is copied before anything else is done,
// since the reply area is reused by the next prompt.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/chars.h"
#include "base/format.h"
#include "base/unwind.h"
#include "command/buffer_kill.h"
#include "command/commands.h"
#include "engine/keys.h"
#include "display/typeout.h"
#include "display/window.h"
#include "minibuffer/complete.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "text/buffer.h"
#include "text/line.h"

// The named buffer (created if new) is shown in the current window and made current; the
// buffer current before becomes the previous one.
static void switch_to_buffer(const std::string& name) {
    // Held before the switch overwrites current_buffer, so that previous_buffer gets the buffer
    // being left.
    Buffer* was = current_buffer;
    Buffer* b = buffer_select_by_name(current_window, name.c_str());
    previous_buffer = was;
    set_current_buffer(b);
}

void cmd_select_buffer() {
    switch_to_buffer(ask_buffer_name(previous_buffer, 2 | 4 | 8));
}

// Counts only buffers with a name, from 1 in buffer_list order: with the list A, an unnamed one,
// B, the number 2 selects B. When there are fewer than n named buffers the command aborts and the
// selection stays as it was.
static void select_nth_buffer(int n) {
    for (Buffer* b = buffer_list; b; b = b->next) {
        // The name test comes first so that an unnamed buffer does not use up a count.
        if (b->name && --n == 0) {
            switch_to_buffer(b->name);
            return;
        }
    }
    abort_command("[No such buffer]");
}

// Handlers take no parameters, so each number needs a handler of its own. The default key tables
// bind select-buffer-1 to select-buffer-10 to the extended codes 120 to 129.
void cmd_select_buffer_1() {
    select_nth_buffer(1);
}
void cmd_select_buffer_2() {
    select_nth_buffer(2);
}
void cmd_select_buffer_3() {
    select_nth_buffer(3);
}
void cmd_select_buffer_4() {
    select_nth_buffer(4);
}
void cmd_select_buffer_5() {
    select_nth_buffer(5);
}
void cmd_select_buffer_6() {
    select_nth_buffer(6);
}
void cmd_select_buffer_7() {
    select_nth_buffer(7);
}
void cmd_select_buffer_8() {
    select_nth_buffer(8);
}
void cmd_select_buffer_9() {
    select_nth_buffer(9);
}
void cmd_select_buffer_10() {
    select_nth_buffer(10);
}

void cmd_rename_buffer() {
    const std::string name = ask_buffer_name(nullptr, 8);
    buffer_set_name(current_buffer, name.c_str());
}

// The buffer erase-buffer and delete-buffer act on, confirmed when it holds changes.
static Buffer* ask_confirmed_buffer() {
    // The copy matters here, since the confirmation below is a second prompt that still needs the
    // name.
    const std::string name = ask_buffer_name(current_buffer, 2 | 4);
    Buffer* b = buffer_find(name.c_str());
    // An unknown name ends the command before a question is asked or a buffer touched.
    if (!b) abort_command("[No such buffer]");
    if (b->modified) confirm_or_abort("%s modified, are you sure? ", name.c_str());
    return b;
}

void cmd_erase_buffer() {
    buffer_erase(ask_confirmed_buffer());
}

void cmd_delete_buffer() {
    // The current buffer may be passed too: buffer_kill re-points its windows and makes another
    // buffer current.
    buffer_kill(ask_confirmed_buffer());
}

// cmd_save_file takes no buffer and works on the current one, so b is made current just for the
// save.
static void save_buffer(Buffer* b) {
    CurrentBufferScope scope(b);
    cmd_save_file();
    scope.end();
}

void cmd_kill_some_buffers() {
    // Only the buffers there were at the start are offered: a kill may create a new "Main".
    Buffer* last = buffer_list;
    while (last && last->next)
        last = last->next;
    // The link is read before the kill, because b's record is released there and b->next can't be
    // followed afterwards.
    for (Buffer *b = buffer_list, *next = nullptr; b; b = next) {
        next = b->next;
        // Also settled before the kill, while b still points to a live buffer.
        const bool final = b == last;
        if (ask_yes_no(b->modified ? "Kill %s [modified]? " : "Kill %s? ", b->name)) {
            // Asked only after a yes to the kill; a no here kills the buffer with its changes
            // unsaved.
            if (b->modified && ask_yes_no("%s modified; should I save it? ", b->name))
                save_buffer(b);
            buffer_kill(b);
        }
        if (final) break;
    }
}

static const char* kind_name(int kind) {
    switch (kind) {
    case KIND_SCRATCH:
        return "Scratch";
    case KIND_PROCESS:
        return "Process";
    default:
        return "File";
    }
}

// A modified buffer shows its change mark even if it is also unread. No mark is an empty string,
// not null, because the result is printed with %s.
static const char* modified_flag(const Buffer* b) {
    if (b->modified) return b->kind == KIND_FILE ? "*" : "+";
    return b->not_read ? "-" : "";
}

// Goes through the whole list first, so that only marks which apply to some buffer are explained,
// and the blank line after them appears only if there was something to explain.
static void list_legend() {
    bool file_changed = false, other_changed = false, unread = false, diverged = false;
    for (const Buffer* b = buffer_list; b; b = b->next) {
        file_changed |= b->modified && b->kind == KIND_FILE;
        other_changed |= b->modified && b->kind != KIND_FILE;
        unread |= b->not_read;
        diverged |= b->diverged;
    }
    if (file_changed) typeout("(* means buffer needs saving)");
    if (other_changed) typeout("(+ means temporary buffer has been modified)");
    if (unread) typeout("(- means file hasn't been read yet)");
    if (diverged) typeout("(# means file has been changed since buffer was read or written)");
    if (file_changed || other_changed || unread || diverged) typeout("");
}

void cmd_list_buffers() {
    // Headings, dashes and rows share this format so that the columns line up. Its fields are all
    // strings, which is why numbers are turned into text first; the star takes the name width from
    // the arguments.
    static constexpr char format[] = "%2s %5s %-8s %-1s%-1s %-*s  %-s";
    // The name column is at least 11 wide and grows to the longest name: a name of 20 characters
    // makes it 20.
    int width = 11;
    for (const Buffer* b = buffer_list; b; b = b->next) {
        const int n = b->name ? static_cast<int>(std::strlen(b->name)) : 0;
        if (n > width) width = n;
    }
    start_typeout("Buffer list");
    list_legend();
    typeout(format, "NO", "Lines", "Type", "", "", width, "Name", "File");
    typeout(format, "--", "-----", "----", "", "", width, "----", "----");
    int number = 0;
    for (const Buffer* b = buffer_list; b && !typeout_stopped; b = b->next) {
        // Twelve bytes hold the longest 32-bit int, a sign and ten digits, with its terminator.
        char index[12], lines[12];
        format_message(index, sizeof index, "%d", ++number);
        // The text of an unread file isn't there to be counted, so a question mark stands in for
        // the number.
        if (b->not_read)
            copystr_checked(lines, "?", sizeof lines);
        else
            format_message(lines, sizeof lines, "%d", buffer_line_count(b));
        typeout(format, index, lines, kind_name(b->kind), b->diverged ? "#" : "", modified_flag(b),
                width, b->name, file_label(b));
    }
    // Reached also when typeout_stopped cut the loop short, so each start_typeout here is paired
    // with its end.
    end_typeout();
}
