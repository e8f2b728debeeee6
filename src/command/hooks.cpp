// Every hook of the lower floors, set in one place. A floor never calls a floor above it: where
// it needs what only a higher floor can do (the exit, the debug log's file, a paste, the
// recovery refresh, the reply editor, ...), it declares a hook, and start-up sets it here
// before anything else runs.
#include "command/hooks.h"

#include "base/format.h"
#include "base/memory.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "command/start_up.h"
#include "display/screen.h"
#include "display/typeout.h"
#include "editing/insert.h"
#include "editing/kill_ring.h"
#include "editing/paste.h"
#include "engine/ask.h"
#include "engine/invoke.h"
#include "engine/keys.h"
#include "engine/loop.h"
#include "extension/abbrev.h"
#include "extension/auto_execute.h"
#include "files/recovery.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/command_prompt.h"
#include "minibuffer/prompt.h"
#include "text/line.h"
#include "text/line_store.h"

void install_hooks() {
    // base
    leave_editor_hook = end_process;
    memory_reclaim_hook = line_groups_collect;
    // text
    change_note_hook = note_recovery_change;
    kept_chains_hook = [] { return std::span<Line* const>(kill_ring); };
    debug_sink = {debug_log_enabled, debug_log_write};
    // display
    input_pending_hook = input_pending;
    more_key_hook = read_raw_key;
    unread_key_hook = unread_raw_key;
    typeout_line_hook = [](const char* line) {
        insert_string(line);
        split_lines(1);
    };
    // engine
    register_command_table(command_table, command_letter_index);
    command_prompt_hook = findcom_interactive;
    reply_reader = read_reply;
    paste_hook = insert_pasted_text;
    idle_work_hook = [](bool keys_waiting) { return recovery_sync(keys_waiting); };
    visited_files_hook = [](bool keys_waiting) { check_visited_files(keys_waiting); };
    switch_pass_hook = switch_pass;
    abort_cleanup_hook = streams_close_all;
    exit_save_hook = [] { save_all(true); };
    // editing, files
    expand_abbrev_hook = expand_abbrev;
    file_named_hook = run_auto_executes;
}
