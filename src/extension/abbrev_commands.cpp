// The word-abbreviation commands: defining entries one at a time, binding a macro to one,
// writing and reading abbreviation files, and editing every table as text in a buffer. The
// editing buffer goes through a temporary file that is always deleted, also when the command
// is abandoned half-way.

#include <cstring>

#include "base/chars.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "engine/keys.h"
#include "display/message.h"
#include "display/window.h"
#include "extension/abbrev.h"
#include "engine/macro.h"
#include "extension/macro_prompt.h"
#include "files/replace_file.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "system/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

constexpr const char* EDIT_BUFFER = "Abbreviation Edit";

void define_abbrev(int table) {
    char abbreviation[ABBREV_TEXT_SIZE];
    char phrase[ABBREV_TEXT_SIZE];
    copystr_checked(abbreviation, ask_string(nullptr, "abbrev: "), sizeof abbreviation);
    copystr_checked(phrase, ask_string(nullptr, "abbrev: %s phrase: ", abbreviation),
                    sizeof phrase);
    store_abbrev(table, abbreviation, phrase);
}

// The edited text goes straight to the temporary file: no backup, no added line end, no check
// against the file's time, since nobody else writes that file.
void write_edited(Buffer* b, const char* path) {
    CurrentBufferScope scope(b);
    SavedRange whole{Position{b->first, 0}, Position{b->last, line_length(b->last)}, false};
    replace_file_text(path, NewText{write_saved_range, &whole, false}, nullptr, false);
    scope.end();
}

} // namespace

void cmd_define_global_word_abbrev() {
    define_abbrev(ABBREV_GLOBAL);
}

void cmd_define_mode_word_abbrev() {
    define_abbrev(current_buffer->major_mode);
}

void cmd_bind_macro_to_word_abbrev() {
    char word[LINEBUF_SIZE];
    truncstrsub(word, ask_string(nullptr, "Word: "), sizeof word);
    Abbrev* a = lookup_abbrev(current_buffer->major_mode, word);
    if (!a) a = lookup_abbrev(ABBREV_GLOBAL, word);
    if (!a) abort_command("%s: unknown abbrev.", word);
    Macro* macro = choose_macro("Macro: ", 6);
    if (!macro) abort_command();
    a->macro = macro;
}

void cmd_write_word_abbrev_file() {
    char path[PATH_SIZE];
    write_abbrevs(ask_file_name(nullptr, nullptr, path));
}

void cmd_read_word_abbrev_file() {
    char path[PATH_SIZE];
    read_abbrevs(ask_file_name(nullptr, nullptr, path));
}

void cmd_edit_word_abbrevs() {
    Buffer* existing = buffer_find(EDIT_BUFFER);
    if (existing && existing->kind != KIND_SCRATCH)
        confirm_or_abort("Over-write buffer %b? ", existing);
    Buffer* before = current_buffer;
    Buffer* b = buffer_select_by_name(current_window, EDIT_BUFFER);
    set_current_buffer(b);
    b->kind = KIND_SCRATCH;
    buffer_erase(b);
    TempPath temp; // removed however the command ends
    fd_close(create_temp(temp, "taXXXXXX", "abbrevs"));
    write_abbrevs(temp.path);
    buffer_set_file(b, temp.path);
    read_file(temp.path, false);
    set_message("[Edit definitions and then type ^X ^C]");
    cmd_recursive_edit();
    if (buffer_is_valid(b) && b->modified) {
        write_edited(b, temp.path);
        read_abbrevs(temp.path);
    }
    if (buffer_is_valid(before)) {
        set_current_buffer(buffer_select_by_name(current_window, before->name));
    }
}
