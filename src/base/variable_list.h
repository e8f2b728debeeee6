// The 77 variables, one row each, sorted by name in byte order (a unit test checks the order).
// Both the storage declarations of settings.h and the table of variables.cpp are made from
// this list, so a variable is added in exactly one place.
//
// NUMBER(name, storage, type, flags, default)      a 32-bit int (every type but text and file name)
// TEXT(name, storage, type, flags, size, default)  a character array (text and file name)
#pragma once

// The shell's flag for "run this command": cmd.exe's on Windows.
#ifdef _WIN32
#define DEFAULT_SHELL_FLAGS "/c"
#else
// A POSIX shell takes the command to run as the argument after -c. The macro is expanded in the
// shell-flags row, whose array holds 16 bytes, so a longer set of flags must still fit there with
// its NUL.
#define DEFAULT_SHELL_FLAGS "-c"
#endif

// Types 1, 2 are not below -1, 3 not below 0, 4 not below 1; 5 is on/off, 7 a key. Flags: mode
// lines updated, the screen cleared and redrawn, the console set-up run again, read-only.
enum VariableType {
    // The low four bits hold the type and the flags lie above them, so both can share one int and
    // be separated again. A row such as tab-width has type 3 and flag 0x40: together 0x43, and
    // 0x43 & 0x0F gives back 3. A new type must therefore stay at 15 or below, and a new flag must
    // not use any of these four bits, or it would change the type that is read.
    VAR_TYPE_MASK = 0x0F,
    // Lets -1 through as well as 0 and up. scroll-step is the row of this type, with default 0.
    VAR_NUMBER_MINUS1 = 1,
    // Has the same lower bound as type 1 but a number of its own, so a test for one does not match
    // the other. c-argument-indentation starts at the bound itself, -1, while mark-threshold
    // starts at 22.
    VAR_NUMBER_MINUS1_B = 2,
    // Zero is a legal value here, also for tab-width and scroll-width, so code that divides by
    // such a variable has to deal with 0 itself. The display attributes have this type too, which
    // gives them a lower bound but no upper one.
    VAR_NUMBER_ZERO = 3,
    // For sizes where zero makes no sense, such as error-window-size (20) and right-margin (78).
    VAR_NUMBER_ONE = 4,
    // Kept in a full int like the other numbers, with 0 for off; text_is_utf8 takes any value but
    // 0 as on.
    VAR_ON_OFF = 5,
    // Belongs in a TEXT row, since the storage is a character array and needs a size. The default
    // and its NUL must fit in that size: the 17 extensions of bad-filename-extensions take 68
    // characters, the 16 blanks between them make 84, and the NUL 85 of the 128 bytes.
    VAR_TEXT = 6,
    // A key is stored as its numeric code, so it goes in a NUMBER row. The default 7 of abort-char
    // is such a code and has nothing to do with this type's number.
    VAR_KEY = 7,
    // Stored as a character array like type 6, so code that asks whether a variable holds text
    // must test for both 6 and 8. The rows of this type all reserve 256 bytes, which bounds the
    // length of a path.
    VAR_FILE_NAME = 8,
    // The flags are single bits, so a row may combine several with |. The mode-line row gives 6 |
    // 0x20 = 0x26.
    VAR_MODE_LINES = 0x20,
    // For values that change how text already on the screen looks: tab-width moves the columns
    // after a tab, and utf-8 changes which bytes make up one character. A new attribute variable
    // needs it too, as its siblings have it. It belongs in the flags column; the 0x40 at the end
    // of the trailing-blanks-attribute row is that variable's default, not this flag.
    VAR_REDRAW = 0x40,
    // Carried by meta-key and mouse, which concern the input from the console, so redrawing the
    // screen would not put a new value into effect.
    VAR_CONSOLE = 0x80,
    // This bit lies beyond the low eight, so whatever holds the flags must be wider than a byte:
    // tarn-features is 6 | 0x400 = 0x406, and cut to eight bits it would be 0x06, a plain text
    // variable that may be changed.
    VAR_READ_ONLY = 0x400,
};

// clang-format off
#define TARN_VARIABLES(NUMBER, TEXT) \
    NUMBER("abort-char", abort_char, VAR_KEY, 0, 7) \
    NUMBER("allow-bad-characters-in-filenames", allow_bad_characters_in_filenames, VAR_ON_OFF, 0, 0) \
    NUMBER("auto-case-abbrev", auto_case_abbrev, VAR_ON_OFF, 0, 1) \
    TEXT("bad-filename-extensions", bad_filename_extensions, VAR_TEXT, 0, 128, \
         ".obj .lib .exe .com .dll .arc .zip .zoo .bmp .gif .jpg .mpg .tif .pcx .wks .wk1 .xls") \
    NUMBER("c-argument-indentation", c_argument_indentation, VAR_NUMBER_MINUS1_B, 0, -1) \
    NUMBER("c-indentation-increment", c_indentation_increment, VAR_NUMBER_ZERO, 0, 8) \
    NUMBER("case-ignore-search", case_ignore_search, VAR_ON_OFF, 0, 0) \
    NUMBER("character-attribute", character_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 4) \
    NUMBER("comment-attribute", comment_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 2) \
    TEXT("comment-format", comment_format, VAR_TEXT, 0, 80, "/*%n%! * %c%!%n */") \
    NUMBER("constant-attribute", constant_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 5) \
    NUMBER("delimiter-mismatch-attribute", delimiter_mismatch_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 0x4F) \
    NUMBER("display-default-filenames", display_default_filenames, VAR_ON_OFF, 0, 1) \
    NUMBER("display-filenames-with-bad-extensions", display_filenames_with_bad_extensions, VAR_ON_OFF, 0, 1) \
    TEXT("error-format-string", error_format_string, VAR_TEXT, 0, 256, \
         "^\\{\"\\|\\}\\([^:\"( \t]*\\)\\{\"\\, line \\|:\\|(\\} *\\([0-9][0-9]*\\)[:)]\\|::  *\\([^(]*\\)(\\([0-9]*\\))$\\|( \\([^(]*\\)(\\([0-9]*\\)) ),") \
    NUMBER("error-window-size", error_window_size, VAR_NUMBER_ONE, 0, 20) \
    NUMBER("expand-environment-variables", expand_environment_variables, VAR_ON_OFF, 0, 1) \
    NUMBER("files-should-end-with-newline", files_should_end_with_newline, VAR_ON_OFF, 0, 1) \
    NUMBER("function-name-attribute", function_name_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 12) \
    NUMBER("highlight-attribute", highlight_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 16) \
    NUMBER("highlight-mark", highlight_mark, VAR_ON_OFF, VAR_REDRAW, 1) \
    NUMBER("highlight-matches", highlight_matches, VAR_ON_OFF, 0, 1) \
    NUMBER("huge-files", huge_files, VAR_ON_OFF, 0, 1) \
    NUMBER("keyword-attribute", keyword_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 9) \
    NUMBER("left-margin", left_margin, VAR_NUMBER_ZERO, 0, 0) \
    TEXT("lib-dir-pathname", lib_dir_pathname, VAR_FILE_NAME, 0, 256, "") \
    NUMBER("long-lines", long_lines, VAR_ON_OFF, 0, 1) \
    NUMBER("make-backup-files", make_backup_files, VAR_ON_OFF, 0, 0) \
    NUMBER("mark-threshold", mark_threshold, VAR_NUMBER_MINUS1_B, 0, 22) \
    NUMBER("match-attribute", match_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 0x60) \
    NUMBER("match-regular-expressions", match_regular_expressions, VAR_ON_OFF, 0, 0) \
    NUMBER("max-lines", max_lines, VAR_NUMBER_ONE, 0, 0) \
    NUMBER("meta-key", meta_key, VAR_ON_OFF, VAR_CONSOLE, 0) \
    TEXT("mode-line", mode_line_format, VAR_TEXT, VAR_MODE_LINES, 512, \
         "%[Tarn%]%w%w%c(%M)%3c[%b:%n]%2c\"%f\"%c%i# %m*-%2c%p%2s%(%d%e(%t)%)") \
    NUMBER("mode-line-attribute", mode_line_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 112) \
    NUMBER("mode-line-should-standout", mode_line_should_standout, VAR_ON_OFF, VAR_MODE_LINES, 1) \
    NUMBER("mouse", mouse_on, VAR_ON_OFF, VAR_CONSOLE, 0) \
    NUMBER("number-attribute", number_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 5) \
    NUMBER("one-key-confirmation", one_key_confirmation, VAR_ON_OFF, 0, 0) \
    NUMBER("other-match-attribute", other_match_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 0x30) \
    TEXT("paragraph-delimiter-pattern", paragraph_delimiter_pattern, VAR_TEXT, 0, 128, \
         "[ \t]*$\\|\\.\\|\\\\") \
    NUMBER("paren-flash-delay", paren_flash_delay, VAR_NUMBER_ZERO, 0, 5) \
    NUMBER("preprocessor-attribute", preprocessor_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 13) \
    NUMBER("right-margin", right_margin, VAR_NUMBER_ONE, 0, 78) \
    NUMBER("save-on-exit", save_on_exit, VAR_ON_OFF, 0, 0) \
    NUMBER("scroll-all-lines", scroll_all_lines, VAR_ON_OFF, 0, 0) \
    NUMBER("scroll-bar", scroll_bar, VAR_ON_OFF, VAR_MODE_LINES, 0) \
    NUMBER("scroll-step", scroll_step, VAR_NUMBER_MINUS1, 0, 0) \
    NUMBER("scroll-width", scroll_width, VAR_NUMBER_ZERO, 0, 10) \
    NUMBER("search-exit-char", search_exit_char, VAR_KEY, 0, 13) \
    NUMBER("send-typeout-to-buffer", send_typeout_to_buffer, VAR_ON_OFF, 0, 0) \
    TEXT("share-dir-pathname", share_dir_pathname, VAR_FILE_NAME, 0, 256, "doc") \
    TEXT("shell", shell, VAR_FILE_NAME, 0, 256, "/bin/sh") \
    TEXT("shell-flags", shell_flags, VAR_TEXT, 0, 16, DEFAULT_SHELL_FLAGS) \
    NUMBER("space-sentence-2", space_sentence_2, VAR_ON_OFF, 0, 1) \
    TEXT("spell-command-format", spell_command_format, VAR_TEXT, 0, 256, "spell %s") \
    NUMBER("string-attribute", string_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 4) \
    NUMBER("sync-frequency", sync_frequency, VAR_NUMBER_ZERO, 0, 50) \
    NUMBER("sync-idle", sync_idle, VAR_NUMBER_ZERO, 0, 2) \
    NUMBER("syntax-colouring", syntax_colouring, VAR_ON_OFF, VAR_REDRAW, 0) \
    NUMBER("tab-width", tab_width, VAR_NUMBER_ZERO, VAR_REDRAW, 8) \
    TEXT("tag-file", tag_file, VAR_FILE_NAME, 0, 256, "tags") \
    TEXT("tarn-compiled-with", tarn_compiled_with, VAR_TEXT, VAR_READ_ONLY, 512, TARN_COMPILED_WITH) \
    TEXT("tarn-features", tarn_features, VAR_TEXT, VAR_READ_ONLY, 512, "") \
    TEXT("tarn-linked-with", tarn_linked_with, VAR_TEXT, VAR_READ_ONLY, 512, TARN_LINKED_WITH) \
    NUMBER("text-attribute", text_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 7) \
    TEXT("tmp-file-pathname", tmp_file_pathname, VAR_FILE_NAME, 0, 256, "/var/tmp") \
    NUMBER("trailing-blanks-attribute", trailing_blanks_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 0x40) \
    NUMBER("type-attribute", type_attribute, VAR_NUMBER_ZERO, VAR_REDRAW, 3) \
    NUMBER("undo-limit", undo_limit, VAR_NUMBER_ZERO, 0, 100000) \
    NUMBER("utf-8", utf_8, VAR_ON_OFF, VAR_REDRAW, 0) \
    NUMBER("visible-bell", visible_bell, VAR_ON_OFF, 0, 0) \
    NUMBER("visit-in-place", visit_in_place, VAR_ON_OFF, 0, 1) \
    NUMBER("wrap-long-lines", wrap_long_lines, VAR_ON_OFF, VAR_REDRAW, 0) \
    NUMBER("wrap-process-lines", wrap_process_lines, VAR_ON_OFF, 0, 0) \
    NUMBER("wrap-search", wrap_search, VAR_ON_OFF, 0, 0) \
    NUMBER("write-files-on-make", write_files_on_make, VAR_ON_OFF, 0, 1)
// clang-format on
