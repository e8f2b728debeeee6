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
#include "display/colouring.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/typeout.h"
#include "display/window.h"
#include "editing/insert.h"
#include "editing/kill_ring.h"
#include "editing/paste.h"
#include "engine/ask.h"
#include "engine/invoke.h"
#include "engine/keys.h"
#include "engine/loop.h"
#include "engine/terminal_events.h"
#include "extension/abbrev.h"
#include "extension/auto_execute.h"
#include "files/recovery.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/command_prompt.h"
#include "minibuffer/prompt.h"
#include "process/errors.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"
#include "text/undo.h"

void install_hooks() {
    // base
    leave_editor_hook = end_process;
    debug_sink = {debug_log_enabled, debug_log_write};
    // text
    change_note_hook = note_colour_change;
    line_change_hook = note_recovery_change;
    kept_chains_hook = [] { return std::span<Line* const>(kill_ring); };
    notice_hook = [](const char* text) { post_message("%s", text); };
    buffer_erase_hook = windows_to_line;
    undo_lines_leaving_hook = flag_windows_on_run;
    buffer_kill_hook = error_list_forget_buffer;
    purge_error_list_hook = purge_error_list;
    // a buffer whose reading was put off is read when it first becomes current
    buffer_read_hook = [](Buffer* b) { read_file(b->file_name, false); };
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
    idle_work_hook = recovery_sync;
    layout_wanted_hook = recovery_layout_wanted;
    visited_files_hook = [](bool keys_waiting) {
        check_visited_files(keys_waiting, VisitedLook::when_due);
    };
    switch_pass_hook = switch_pass;
    abort_cleanup_hook = streams_close_all;
    exit_save_hook = [] { save_all(true); };
    close_save_hook = offer_saves_on_close;
    // editing, files
    expand_abbrev_hook = expand_abbrev;
    file_named_hook = run_auto_executes;
}
