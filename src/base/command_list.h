// Every command of the editor, one row each, in ascending byte order of the names. The command
// table, its first-letter index and the handler declarations are all made from this list; a
// command's handler lives in the file of the subsystem that owns it.
//
// COMMAND(name, handler, kind word)   MODE(name, kind word): the mode commands have no handler
#pragma once

#include <cstdint>

#include "base/types.h"

// The kind words of the list: a command, one that changes the buffer (refused in a read-only
// one), and the mode commands, whose mode is in bits 8 and up.
constexpr std::int32_t PLAIN_COMMAND = OBJ_COMMAND;
// The list sets this mark by hand on each row, and nothing derives it from the handler. A new
// command whose handler edits the text has to be given this word in its own row, or it counts as a
// plain command. The rows show the split: kill-region carries it because it removes text, while
// copy-region is a PLAIN_COMMAND. Because the word belongs to the row and not to the handler, two
// names that share a handler, such as push-shell and pause-tarn, each state their own kind and
// have to be kept in step.
constexpr std::int32_t EDITING_COMMAND = OBJ_COMMAND | KIND_CHANGES_BUFFER;
// Packs the major mode into the kind word itself, which is why a MODE row needs no handler: the
// word alone says which mode to enter. The argument is the mode's number and not a bit mask; the
// character tables use the same MAJOR_ constants as shift counts, as in 1 << MAJOR_C. It is
// constexpr so that a row of the list can stand in a table built at compile time.
constexpr std::int32_t major_mode_command(int mode) {
    // The parts are joined with OR, so they stay separable only while OBJ_COMMAND and the KIND_
    // bits lie below bit 8; a kind bit at 8 or above would run into the mode number. A mode
    // numbered 2 adds 0x200, and shifting the word right by 8 gives 2 back. A mode numbered 0 adds
    // nothing there, so KIND_MAJOR_MODE has to be present to tell such a word from that of a plain
    // command.
    return OBJ_COMMAND | KIND_MAJOR_MODE | (mode << 8);
}
// The counterpart for the minor modes, with the same layout but its own kind bit. Both functions
// use bits 8 and up for their value, so code that reads a kind word must test KIND_MAJOR_MODE or
// KIND_MINOR_MODE before it takes the value out: a 4 stored there adds 0x400 in either case and
// means a different thing in each. Passing a MAJOR_ constant here, or a MINOR_ one to the other
// function, still compiles, since both take a plain int.
constexpr std::int32_t minor_mode_command(int flag) {
    // KIND_CHANGES_BUFFER is left out of the mode words, so a mode command does not count as one
    // that edits the text. This matters most for read-only-mode, whose row is made here: with that
    // mark it would be among the commands refused in a read-only buffer, the very place where it
    // is needed to turn the mode off again. The value must also be small enough that moving it up
    // 8 bits still fits the 32-bit word.
    return OBJ_COMMAND | KIND_MINOR_MODE | (flag << 8);
}

// clang-format off
#define TARN_COMMANDS(COMMAND, MODE) \
    COMMAND("add-lisp-special", cmd_add_lisp_special, PLAIN_COMMAND) \
    COMMAND("append-region", cmd_append_region, PLAIN_COMMAND) \
    COMMAND("apropos", cmd_apropos, PLAIN_COMMAND) \
    COMMAND("auto-execute-command", cmd_auto_execute_command, PLAIN_COMMAND) \
    COMMAND("auto-execute-macro", cmd_auto_execute_macro, PLAIN_COMMAND) \
    MODE("auto-fill-mode", minor_mode_command(MINOR_FILL)) \
    MODE("auto-indent-mode", minor_mode_command(MINOR_INDENT)) \
    COMMAND("backward-character", cmd_backward_character, PLAIN_COMMAND) \
    COMMAND("backward-list", cmd_backward_list, PLAIN_COMMAND) \
    COMMAND("backward-paragraph", cmd_backward_paragraph, PLAIN_COMMAND) \
    COMMAND("backward-s-expression", cmd_backward_s_expression, PLAIN_COMMAND) \
    COMMAND("backward-sentence", cmd_backward_sentence, PLAIN_COMMAND) \
    COMMAND("backward-up-list", cmd_backward_up_list, PLAIN_COMMAND) \
    COMMAND("backward-word", cmd_backward_word, PLAIN_COMMAND) \
    COMMAND("begin-kbd-macro", cmd_begin_kbd_macro, PLAIN_COMMAND) \
    COMMAND("beginning-of-file", cmd_beginning_of_file, PLAIN_COMMAND) \
    COMMAND("beginning-of-line", cmd_beginning_of_line, PLAIN_COMMAND) \
    COMMAND("beginning-of-window", cmd_beginning_of_window, PLAIN_COMMAND) \
    COMMAND("bind-keymap-to-key", cmd_bind_keymap_to_key, PLAIN_COMMAND) \
    COMMAND("bind-macro-to-key", cmd_bind_macro_to_key, PLAIN_COMMAND) \
    COMMAND("bind-macro-to-word-abbrev", cmd_bind_macro_to_word_abbrev, PLAIN_COMMAND) \
    COMMAND("bind-to-key", cmd_bind_to_key, PLAIN_COMMAND) \
    COMMAND("buffer-position", cmd_buffer_position, PLAIN_COMMAND) \
    MODE("c-mode", major_mode_command(MAJOR_C)) \
    COMMAND("case-character-capitalize", cmd_case_character_capitalize, EDITING_COMMAND) \
    COMMAND("case-region-lower", cmd_case_region_lower, EDITING_COMMAND) \
    COMMAND("case-region-upper", cmd_case_region_upper, EDITING_COMMAND) \
    COMMAND("case-word-capitalize", cmd_case_word_capitalize, EDITING_COMMAND) \
    COMMAND("case-word-lower", cmd_case_word_lower, EDITING_COMMAND) \
    COMMAND("case-word-upper", cmd_case_word_upper, EDITING_COMMAND) \
    COMMAND("cd", cmd_cd, PLAIN_COMMAND) \
    COMMAND("character-to-octal-insert", cmd_character_to_octal_insert, EDITING_COMMAND) \
    COMMAND("clear-and-redraw", cmd_clear_and_redraw, PLAIN_COMMAND) \
    COMMAND("compile-it", cmd_compile_it, PLAIN_COMMAND) \
    COMMAND("copy-region", cmd_copy_region, PLAIN_COMMAND) \
    COMMAND("current-error", cmd_current_error, PLAIN_COMMAND) \
    COMMAND("date", cmd_date, PLAIN_COMMAND) \
    COMMAND("define-global-word-abbrev", cmd_define_global_word_abbrev, PLAIN_COMMAND) \
    COMMAND("define-macro", cmd_define_macro, PLAIN_COMMAND) \
    COMMAND("define-mode-word-abbrev", cmd_define_mode_word_abbrev, PLAIN_COMMAND) \
    COMMAND("delete-blank-lines", cmd_delete_blank_lines, EDITING_COMMAND) \
    COMMAND("delete-buffer", cmd_delete_buffer, PLAIN_COMMAND) \
    COMMAND("delete-current-window", cmd_delete_current_window, PLAIN_COMMAND) \
    COMMAND("delete-next-character", cmd_delete_next_character, EDITING_COMMAND) \
    COMMAND("delete-other-windows", cmd_delete_other_windows, PLAIN_COMMAND) \
    COMMAND("delete-previous-character", cmd_delete_previous_character, EDITING_COMMAND) \
    COMMAND("delete-white-space", cmd_delete_white_space, EDITING_COMMAND) \
    COMMAND("describe-bindings", cmd_describe_bindings, PLAIN_COMMAND) \
    COMMAND("describe-command", cmd_describe_command, PLAIN_COMMAND) \
    COMMAND("describe-key", cmd_describe_key, PLAIN_COMMAND) \
    COMMAND("describe-variable", cmd_describe_variable, PLAIN_COMMAND) \
    COMMAND("digit", cmd_digit, PLAIN_COMMAND) \
    COMMAND("digit-0", cmd_digit_0, PLAIN_COMMAND) \
    COMMAND("digit-1", cmd_digit_1, PLAIN_COMMAND) \
    COMMAND("digit-2", cmd_digit_2, PLAIN_COMMAND) \
    COMMAND("digit-3", cmd_digit_3, PLAIN_COMMAND) \
    COMMAND("digit-4", cmd_digit_4, PLAIN_COMMAND) \
    COMMAND("digit-5", cmd_digit_5, PLAIN_COMMAND) \
    COMMAND("digit-6", cmd_digit_6, PLAIN_COMMAND) \
    COMMAND("digit-7", cmd_digit_7, PLAIN_COMMAND) \
    COMMAND("digit-8", cmd_digit_8, PLAIN_COMMAND) \
    COMMAND("digit-9", cmd_digit_9, PLAIN_COMMAND) \
    COMMAND("digit-minus", cmd_digit_minus, PLAIN_COMMAND) \
    COMMAND("dirs", cmd_dirs, PLAIN_COMMAND) \
    COMMAND("down-list", cmd_down_list, PLAIN_COMMAND) \
    COMMAND("edit-word-abbrevs", cmd_edit_word_abbrevs, PLAIN_COMMAND) \
    COMMAND("end-kbd-macro", cmd_end_kbd_macro, PLAIN_COMMAND) \
    COMMAND("end-of-file", cmd_end_of_file, PLAIN_COMMAND) \
    COMMAND("end-of-line", cmd_end_of_line, PLAIN_COMMAND) \
    COMMAND("end-of-window", cmd_end_of_window, PLAIN_COMMAND) \
    COMMAND("erase-buffer", cmd_erase_buffer, PLAIN_COMMAND) \
    COMMAND("exchange-point-and-mark", cmd_exchange_point_and_mark, PLAIN_COMMAND) \
    COMMAND("execute-kbd-macro", cmd_execute_kbd_macro, PLAIN_COMMAND) \
    COMMAND("execute-macro", cmd_execute_macro, PLAIN_COMMAND) \
    COMMAND("execute-named-command", cmd_execute_named_command, PLAIN_COMMAND) \
    COMMAND("exit-tarn", cmd_exit_tarn, PLAIN_COMMAND) \
    COMMAND("fill-comment", cmd_fill_comment, EDITING_COMMAND) \
    COMMAND("fill-paragraph", cmd_fill_paragraph, EDITING_COMMAND) \
    COMMAND("fill-region", cmd_fill_region, EDITING_COMMAND) \
    COMMAND("filter-region", cmd_filter_region, EDITING_COMMAND) \
    COMMAND("find-file", cmd_find_file, PLAIN_COMMAND) \
    COMMAND("find-tag", cmd_find_tag, PLAIN_COMMAND) \
    COMMAND("find-tag-at-point", cmd_find_tag_at_point, PLAIN_COMMAND) \
    COMMAND("first-non-blank", cmd_first_non_blank, PLAIN_COMMAND) \
    COMMAND("forward-character", cmd_forward_character, PLAIN_COMMAND) \
    COMMAND("forward-list", cmd_forward_list, PLAIN_COMMAND) \
    COMMAND("forward-paragraph", cmd_forward_paragraph, PLAIN_COMMAND) \
    COMMAND("forward-s-expression", cmd_forward_s_expression, PLAIN_COMMAND) \
    COMMAND("forward-sentence", cmd_forward_sentence, PLAIN_COMMAND) \
    COMMAND("forward-word", cmd_forward_word, PLAIN_COMMAND) \
    MODE("fundamental-mode", major_mode_command(MAJOR_FUNDAMENTAL)) \
    COMMAND("gather-numeric-argument", cmd_gather_numeric_argument, PLAIN_COMMAND) \
    COMMAND("goto-line", cmd_goto_line, PLAIN_COMMAND) \
    COMMAND("goto-window-with-buffer", cmd_goto_window_with_buffer, PLAIN_COMMAND) \
    COMMAND("grind-s-expr", cmd_grind_s_expr, EDITING_COMMAND) \
    COMMAND("grow-window", cmd_grow_window, PLAIN_COMMAND) \
    COMMAND("handle-tab", cmd_handle_tab, EDITING_COMMAND) \
    COMMAND("i-search-forward", cmd_i_search_forward, PLAIN_COMMAND) \
    COMMAND("i-search-reverse", cmd_i_search_reverse, PLAIN_COMMAND) \
    COMMAND("insert-file", cmd_insert_file, EDITING_COMMAND) \
    COMMAND("insert-variable", cmd_insert_variable, EDITING_COMMAND) \
    COMMAND("kill-next-word", cmd_kill_next_word, EDITING_COMMAND) \
    COMMAND("kill-previous-word", cmd_kill_previous_word, EDITING_COMMAND) \
    COMMAND("kill-region", cmd_kill_region, EDITING_COMMAND) \
    COMMAND("kill-s-expression", cmd_kill_s_expression, EDITING_COMMAND) \
    COMMAND("kill-some-buffers", cmd_kill_some_buffers, PLAIN_COMMAND) \
    COMMAND("kill-to-beginning-of-sentence", cmd_kill_to_beginning_of_sentence, EDITING_COMMAND) \
    COMMAND("kill-to-end-of-line", cmd_kill_to_end_of_line, EDITING_COMMAND) \
    COMMAND("kill-to-end-of-sentence", cmd_kill_to_end_of_sentence, EDITING_COMMAND) \
    COMMAND("left-margin-here", cmd_left_margin_here, PLAIN_COMMAND) \
    MODE("lisp-mode", major_mode_command(MAJOR_LISP)) \
    COMMAND("list-buffers", cmd_list_buffers, PLAIN_COMMAND) \
    COMMAND("local-bind-keymap-to-key", cmd_local_bind_keymap_to_key, PLAIN_COMMAND) \
    COMMAND("local-bind-macro-to-key", cmd_local_bind_macro_to_key, PLAIN_COMMAND) \
    COMMAND("local-bind-to-key", cmd_local_bind_to_key, PLAIN_COMMAND) \
    COMMAND("make-buffer-unmodified", cmd_make_buffer_unmodified, PLAIN_COMMAND) \
    COMMAND("make-macro-interactive", cmd_make_macro_interactive, PLAIN_COMMAND) \
    COMMAND("name-kbd-macro", cmd_name_kbd_macro, PLAIN_COMMAND) \
    COMMAND("newline", cmd_newline, EDITING_COMMAND) \
    COMMAND("newline-and-backup", cmd_newline_and_backup, EDITING_COMMAND) \
    COMMAND("newline-and-indent", cmd_newline_and_indent, EDITING_COMMAND) \
    COMMAND("next-error", cmd_next_error, PLAIN_COMMAND) \
    COMMAND("next-line", cmd_next_line, PLAIN_COMMAND) \
    COMMAND("next-page", cmd_next_page, PLAIN_COMMAND) \
    COMMAND("next-window", cmd_next_window, PLAIN_COMMAND) \
    COMMAND("number-lines-in-window", cmd_number_lines_in_window, PLAIN_COMMAND) \
    MODE("over-write-mode", minor_mode_command(MINOR_OVERWRITE)) \
    COMMAND("page-next-window", cmd_page_next_window, PLAIN_COMMAND) \
    COMMAND("paren-flash", cmd_paren_flash, EDITING_COMMAND) \
    COMMAND("parse-errors", cmd_parse_errors, PLAIN_COMMAND) \
    COMMAND("parse-spelling-errors-in-buffer", cmd_parse_spelling_errors_in_buffer, PLAIN_COMMAND) \
    COMMAND("pause-tarn", cmd_push_shell, PLAIN_COMMAND) \
    COMMAND("pop-mark", cmd_pop_mark, PLAIN_COMMAND) \
    COMMAND("popd", cmd_popd, PLAIN_COMMAND) \
    COMMAND("previous-error", cmd_previous_error, PLAIN_COMMAND) \
    COMMAND("previous-line", cmd_previous_line, PLAIN_COMMAND) \
    COMMAND("previous-page", cmd_previous_page, PLAIN_COMMAND) \
    COMMAND("previous-window", cmd_previous_window, PLAIN_COMMAND) \
    COMMAND("print", cmd_print, PLAIN_COMMAND) \
    COMMAND("proc-env-export", cmd_proc_env_export, PLAIN_COMMAND) \
    COMMAND("proc-env-show", cmd_proc_env_show, PLAIN_COMMAND) \
    COMMAND("proc-env-unset", cmd_proc_env_unset, PLAIN_COMMAND) \
    COMMAND("push-shell", cmd_push_shell, PLAIN_COMMAND) \
    COMMAND("pushd", cmd_pushd, PLAIN_COMMAND) \
    COMMAND("pushlibd", cmd_pushlibd, PLAIN_COMMAND) \
    COMMAND("pwd", cmd_pwd, PLAIN_COMMAND) \
    COMMAND("query-replace-string", cmd_query_replace_string, EDITING_COMMAND) \
    COMMAND("quoted-insert", cmd_quoted_insert, EDITING_COMMAND) \
    MODE("read-only-mode", minor_mode_command(MINOR_READONLY)) \
    COMMAND("read-word-abbrev-file", cmd_read_word_abbrev_file, PLAIN_COMMAND) \
    COMMAND("recursive-edit", cmd_recursive_edit, PLAIN_COMMAND) \
    COMMAND("redo", cmd_redo, EDITING_COMMAND) \
    COMMAND("redraw-display", cmd_redraw_display, PLAIN_COMMAND) \
    COMMAND("rename-buffer", cmd_rename_buffer, PLAIN_COMMAND) \
    COMMAND("replace-in-region", cmd_replace_in_region, EDITING_COMMAND) \
    COMMAND("replace-string", cmd_replace_string, EDITING_COMMAND) \
    COMMAND("right-margin-here", cmd_right_margin_here, PLAIN_COMMAND) \
    COMMAND("save-file", cmd_save_file, PLAIN_COMMAND) \
    COMMAND("scroll-down", cmd_scroll_down, PLAIN_COMMAND) \
    COMMAND("scroll-left", cmd_scroll_left, PLAIN_COMMAND) \
    COMMAND("scroll-right", cmd_scroll_right, PLAIN_COMMAND) \
    COMMAND("scroll-up", cmd_scroll_up, PLAIN_COMMAND) \
    COMMAND("search-forward", cmd_search_forward, PLAIN_COMMAND) \
    COMMAND("search-forward-nd", cmd_search_forward_nd, PLAIN_COMMAND) \
    COMMAND("search-reverse", cmd_search_reverse, PLAIN_COMMAND) \
    COMMAND("search-reverse-nd", cmd_search_reverse_nd, PLAIN_COMMAND) \
    COMMAND("select-buffer", cmd_select_buffer, PLAIN_COMMAND) \
    COMMAND("select-buffer-1", cmd_select_buffer_1, PLAIN_COMMAND) \
    COMMAND("select-buffer-10", cmd_select_buffer_10, PLAIN_COMMAND) \
    COMMAND("select-buffer-2", cmd_select_buffer_2, PLAIN_COMMAND) \
    COMMAND("select-buffer-3", cmd_select_buffer_3, PLAIN_COMMAND) \
    COMMAND("select-buffer-4", cmd_select_buffer_4, PLAIN_COMMAND) \
    COMMAND("select-buffer-5", cmd_select_buffer_5, PLAIN_COMMAND) \
    COMMAND("select-buffer-6", cmd_select_buffer_6, PLAIN_COMMAND) \
    COMMAND("select-buffer-7", cmd_select_buffer_7, PLAIN_COMMAND) \
    COMMAND("select-buffer-8", cmd_select_buffer_8, PLAIN_COMMAND) \
    COMMAND("select-buffer-9", cmd_select_buffer_9, PLAIN_COMMAND) \
    COMMAND("self-insert", cmd_self_insert, EDITING_COMMAND) \
    COMMAND("set", cmd_set, PLAIN_COMMAND) \
    COMMAND("set-mark", cmd_set_mark, PLAIN_COMMAND) \
    COMMAND("shell-command", cmd_shell_command, PLAIN_COMMAND) \
    COMMAND("shell-command-no-buffer", cmd_shell_command_no_buffer, PLAIN_COMMAND) \
    COMMAND("shell-command-to-buffer", cmd_shell_command_to_buffer, PLAIN_COMMAND) \
    COMMAND("shell-command-with-typeout", cmd_shell_command_with_typeout, PLAIN_COMMAND) \
    COMMAND("shift-region-left", cmd_shift_region_left, EDITING_COMMAND) \
    COMMAND("shift-region-right", cmd_shift_region_right, EDITING_COMMAND) \
    MODE("show-match-mode", minor_mode_command(MINOR_SHOWMATCH)) \
    COMMAND("shrink-window", cmd_shrink_window, PLAIN_COMMAND) \
    COMMAND("source", cmd_source, PLAIN_COMMAND) \
    COMMAND("spell-buffer", cmd_spell_buffer, PLAIN_COMMAND) \
    COMMAND("split-current-window", cmd_split_current_window, PLAIN_COMMAND) \
    COMMAND("start-remembering", cmd_begin_kbd_macro, PLAIN_COMMAND) \
    COMMAND("stop-remembering", cmd_end_kbd_macro, PLAIN_COMMAND) \
    COMMAND("string-length", cmd_string_length, PLAIN_COMMAND) \
    COMMAND("teach-tarn", cmd_teach_tarn, PLAIN_COMMAND) \
    MODE("text-mode", major_mode_command(MAJOR_TEXT)) \
    COMMAND("transpose-characters", cmd_transpose_characters, EDITING_COMMAND) \
    COMMAND("transpose-lines", cmd_transpose_lines, EDITING_COMMAND) \
    COMMAND("unbound", cmd_unbound, PLAIN_COMMAND) \
    COMMAND("undo", cmd_undo, EDITING_COMMAND) \
    COMMAND("version", cmd_version, PLAIN_COMMAND) \
    COMMAND("visible-spaces-in-window", cmd_visible_spaces_in_window, PLAIN_COMMAND) \
    COMMAND("visit-file", cmd_visit_file, PLAIN_COMMAND) \
    COMMAND("window-find", cmd_window_find, PLAIN_COMMAND) \
    MODE("word-abbrev-mode", minor_mode_command(MINOR_ABBREV)) \
    COMMAND("write-file", cmd_write_file, PLAIN_COMMAND) \
    COMMAND("write-macros-to-file", cmd_write_macros_to_file, PLAIN_COMMAND) \
    COMMAND("write-modified-files", cmd_write_modified_files, PLAIN_COMMAND) \
    COMMAND("write-region", cmd_write_region, PLAIN_COMMAND) \
    COMMAND("write-word-abbrev-file", cmd_write_word_abbrev_file, PLAIN_COMMAND) \
    COMMAND("yank", cmd_yank, EDITING_COMMAND) \
    COMMAND("yank-pop", cmd_yank_pop, EDITING_COMMAND)
// clang-format on
