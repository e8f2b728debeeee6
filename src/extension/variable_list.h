// The 55 variables, one row each, sorted by name in byte order (a unit test checks the order).
// Both the storage declarations of settings.h and the table of variables.cpp are made from
// this list, so a variable is added in exactly one place.
//
// NUMBER(name, storage, type, flags, default)      types 1-5 and 7: a 32-bit int
// TEXT(name, storage, type, flags, size, default)  types 6 and 8: a character array
//
// Types: 1, 2 not below -1; 3 not below 0; 4 not below 1; 5 on/off; 6 text; 7 key; 8 file name.
// Flags: 0x20 mode lines updated, 0x40 screen cleared and redrawn, 0x80 console set-up run
// again, 0x400 read-only.
// clang-format off
#define TARN_VARIABLES(NUMBER, TEXT) \
    NUMBER("abort-char", abort_char, 7, 0, 7) \
    NUMBER("allow-bad-characters-in-filenames", allow_bad_characters_in_filenames, 5, 0, 0) \
    NUMBER("auto-case-abbrev", auto_case_abbrev, 5, 0, 1) \
    TEXT("bad-filename-extensions", bad_filename_extensions, 6, 0, 128, \
         ".obj .lib .exe .com .dll .arc .zip .zoo .bmp .gif .jpg .mpg .tif .pcx .wks .wk1 .xls") \
    NUMBER("c-argument-indentation", c_argument_indentation, 2, 0, -1) \
    NUMBER("c-indentation-increment", c_indentation_increment, 3, 0, 8) \
    NUMBER("case-ignore-search", case_ignore_search, 5, 0, 0) \
    TEXT("comment-format", comment_format, 6, 0, 80, "/*%n%! * %c%!%n */") \
    NUMBER("display-default-filenames", display_default_filenames, 5, 0, 1) \
    NUMBER("display-filenames-with-bad-extensions", display_filenames_with_bad_extensions, 5, 0, 1) \
    TEXT("error-format-string", error_format_string, 6, 0, 256, \
         "^\\{\"\\|\\}\\([^:\"( \t]*\\)\\{\"\\, line \\|:\\|(\\} *\\([0-9][0-9]*\\)[:)]\\|::  *\\([^(]*\\)(\\([0-9]*\\))$\\|( \\([^(]*\\)(\\([0-9]*\\)) ),") \
    NUMBER("error-window-size", error_window_size, 4, 0, 20) \
    NUMBER("expand-environment-variables", expand_environment_variables, 5, 0, 1) \
    NUMBER("files-should-end-with-newline", files_should_end_with_newline, 5, 0, 1) \
    NUMBER("highlight-attribute", highlight_attribute, 3, 0x40, 16) \
    NUMBER("highlight-mark", highlight_mark, 5, 0x40, 1) \
    NUMBER("left-margin", left_margin, 3, 0, 0) \
    TEXT("lib-dir-pathname", lib_dir_pathname, 8, 0, 256, "") \
    NUMBER("make-backup-files", make_backup_files, 5, 0, 0) \
    NUMBER("mark-threshold", mark_threshold, 2, 0, 22) \
    NUMBER("match-regular-expressions", match_regular_expressions, 5, 0, 0) \
    NUMBER("max-lines", max_lines, 4, 0, default_max_lines()) \
    NUMBER("meta-key", meta_key, 5, 0x80, 0) \
    TEXT("mode-line", mode_line_format, 6, 0x20, 512, \
         "%[Tarn%]%w%w%c(%M)%3c[%b:%n]%2c\"%f\"%c%i# %m*-%2c%p%2s%(%d%e(%t)%)") \
    NUMBER("mode-line-attribute", mode_line_attribute, 3, 0x40, 112) \
    NUMBER("mode-line-should-standout", mode_line_should_standout, 5, 0x20, 1) \
    NUMBER("one-key-confirmation", one_key_confirmation, 5, 0, 0) \
    TEXT("paragraph-delimiter-pattern", paragraph_delimiter_pattern, 6, 0, 128, \
         "[ \t]*$\\|\\.\\|\\\\") \
    NUMBER("paren-flash-delay", paren_flash_delay, 3, 0, 5) \
    NUMBER("right-margin", right_margin, 4, 0, 78) \
    NUMBER("save-on-exit", save_on_exit, 5, 0, 0) \
    NUMBER("scroll-all-lines", scroll_all_lines, 5, 0, 0) \
    NUMBER("scroll-bar", scroll_bar, 5, 0x20, 0) \
    NUMBER("scroll-step", scroll_step, 1, 0, 0) \
    NUMBER("scroll-width", scroll_width, 3, 0, 10) \
    NUMBER("search-exit-char", search_exit_char, 7, 0, 13) \
    NUMBER("send-typeout-to-buffer", send_typeout_to_buffer, 5, 0, 0) \
    TEXT("share-dir-pathname", share_dir_pathname, 8, 0, 256, "doc") \
    TEXT("shell", shell, 8, 0, 256, "/bin/sh") \
    TEXT("shell-flags", shell_flags, 6, 0, 16, "-c") \
    NUMBER("space-sentence-2", space_sentence_2, 5, 0, 1) \
    TEXT("spell-command-format", spell_command_format, 6, 0, 256, "spell %s") \
    NUMBER("sync-frequency", sync_frequency, 3, 0, 50) \
    NUMBER("tab-width", tab_width, 3, 0x40, 8) \
    TEXT("tag-file", tag_file, 8, 0, 256, "tags") \
    TEXT("tarn-compiled-with", tarn_compiled_with, 6, 0x400, 512, TARN_COMPILED_WITH) \
    TEXT("tarn-features", tarn_features, 6, 0x400, 512, "") \
    TEXT("tarn-linked-with", tarn_linked_with, 6, 0x400, 512, TARN_LINKED_WITH) \
    NUMBER("text-attribute", text_attribute, 3, 0x40, 7) \
    TEXT("tmp-file-pathname", tmp_file_pathname, 8, 0, 256, "/var/tmp") \
    NUMBER("undo-limit", undo_limit, 3, 0, 100000) \
    NUMBER("visible-bell", visible_bell, 5, 0, 0) \
    NUMBER("wrap-process-lines", wrap_process_lines, 5, 0, 0) \
    NUMBER("wrap-search", wrap_search, 5, 0, 0) \
    NUMBER("write-files-on-make", write_files_on_make, 5, 0, 1)
// clang-format on
