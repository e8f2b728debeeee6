// The dispatcher: the first key of each sequence walks the active keymaps (the buffer's local
// map, then the global map) in parallel; the first map that reaches something other than a
// keymap runs it. A prefix found in an earlier map never hides a later map's command.
#include <array>
#include <cstdint>
#include <cstring>

#include "base/argument.h"
#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "engine/invoke.h"
#include "engine/keymap.h"
#include "engine/keys.h"
#include "engine/loop.h"
#include "display/message.h"
#include "engine/macro.h"
#include "text/buffer.h"
#include "base/chars.h"
#include "text/undo.h"

namespace {

constexpr int UNBOUND_KEYS_SIZE = 128;

void report_unbound() {
    char keys[UNBOUND_KEYS_SIZE] = "";
    int n = 0;
    for (int i = 0; i < key_record_count && n < UNBOUND_KEYS_SIZE - 1; i++)
        n += format_message(keys + n, UNBOUND_KEYS_SIZE - n, "%p ", key_record[i]);
    post_message("[%sunbound]", keys);
    ring_bell();
    reset_argument();
    keep_message = false;
}

// Each command is a change group of its own, except that a run of one typing or deleting
// command groups up to RUN_CHARS characters, and every command of a running macro joins the
// group of the command that started it.
constexpr int RUN_CHARS = 20;

struct ChangeRun {
    const NamedObject* command = nullptr;
    const Buffer* buffer = nullptr;
    std::uint32_t serial = 0;
    int chars = 0;
};
ChangeRun change_run;

bool runs_in_groups(const NamedObject* object) {
    if ((object->kind_word & KIND_MASK) != OBJ_COMMAND) return false;
    const char* name = object->name;
    return std::strcmp(name, "self-insert") == 0 ||
           std::strcmp(name, "delete-previous-character") == 0 ||
           std::strcmp(name, "delete-next-character") == 0;
}

void begin_change_group(const NamedObject* object) {
    if (macro_running()) return;
    const int chars = arg_count > 0 ? arg_count : 1;
    ChangeRun& run = change_run;
    if (object == run.command && runs_in_groups(object) && run.buffer == current_buffer &&
        run.serial == undo_serial() && chars <= RUN_CHARS - run.chars) {
        run.chars += chars;
        return;
    }
    undo_boundary();
    run = ChangeRun{object, current_buffer, undo_serial(), chars};
}

} // namespace

void dispatch_key(int key) {
    if (macro_defining) cut_recording();
    this_cmd = CMD_OTHER;
    std::array<Keymap*, 2> maps = {current_buffer ? current_buffer->local_map : nullptr,
                                   global_map};
    for (;;) {
        bool any = false;
        for (Keymap*& map : maps) {
            if (!map) continue;
            NamedObject* object = lookup_key(map, key);
            if (object && !is_keymap(object)) {
                begin_change_group(object);
                ExecCmd(object);
                return;
            }
            map = static_cast<Keymap*>(object);
            any = any || map;
        }
        if (!any) {
            report_unbound();
            return;
        }
        key = read_key_echoing();
        if (key == abort_char) {
            post_message("[Aborted]");
            ring_bell();
            return;
        }
    }
}

int read_sequence_key() {
    if (start_up_file_depth > 0) {
        int key = read_key();
        if (key == '\n') return -1;
        if (key != '\\' && key != '^') return key;
        int next = read_key();
        if (next == '\n') abort_command("unexpected end of file after %p", key);
        return caret_char(key, next);
    }
    cursor_in_message_line = true;
    message_cursor = byte_length(message_text);
    int key = read_key();
    append_message("%p ", key);
    cursor_in_message_line = false;
    return key;
}
