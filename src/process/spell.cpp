// Spelling: the outside checker lists the misspelled words of the buffer's file, one a line;
// the user trims the list in a recursive edit, and every whole-word occurrence of each word
// that is left becomes an entry of the error list.
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "base/handlers.h"
#include "display/message.h"
#include "display/window.h"
#include "minibuffer/complete.h"
#include "process/errors.h"
#include "process/subprocess.h"
#include "search/regex.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr int SPELL_COMMAND_SIZE = 100;
constexpr int WORD_PATTERN_SIZE = 100;
constexpr char SPELL_BUFFER[] = "Spell";

bool spell_format_ok() {
    const char* percent = std::strchr(spell_command_format, '%');
    return percent && percent[1] == 's' && !std::strchr(percent + 1, '%');
}

// The file name reaches the shell as one quoted word, whatever characters it holds.
void shell_quote(const char* text, char* out, std::size_t size) {
    out[0] = '\0';
    appendstr_checked(out, "'", size);
    for (const char* c = text; *c; ++c) {
        const char one[2] = {*c, '\0'};
        appendstr_checked(out, *c == '\'' ? "'\\''" : one, size);
    }
    appendstr_checked(out, "'", size);
}

// The checker's command line. Its end may be cut to the line's 100 bytes, but never the file
// name: a cut name would check some other file.
void spell_command(const char* file, char* command) {
    char quoted[4 * PATH_SIZE + 3];
    shell_quote(file, quoted, sizeof quoted);
    const std::size_t before = std::strchr(spell_command_format, '%') - spell_command_format;
    if (before + std::strlen(quoted) >= SPELL_COMMAND_SIZE)
        abort_command("[Spell command too long]");
    format_message(command, SPELL_COMMAND_SIZE, spell_command_format, quoted);
}

// Every whole-word occurrence of word in the current buffer, from its start.
void add_occurrences(Buffer* examined, Line* word_line, const char* word) {
    char text[WORD_PATTERN_SIZE];
    format_message(text, sizeof text, "\\<%s\\>", word);
    static CompiledPattern pattern;
    compile_pattern(text, MODE_LITERAL, pattern);
    to_first_line();
    for (;;) {
        const Position before = point_position();
        const Position* p = search_buffer(1, pattern);
        if (!p) return;
        const Position found = *p;
        move_to(found);
        if (!step_over_empty_match(found, before)) return;
        error_list_append(examined, word_line, found.line, found.chr);
    }
}

} // namespace

void parse_spelling_errors(const char* list_name) {
    error_list_clear();
    Buffer* list = buffer_find(list_name);
    if (!list) abort_command("Buffer %s is gone!", list_name);
    Buffer* examined = current_buffer;
    error_buffer = list;
    set_current_buffer(list);
    to_first_line();
    post_message_now("Finding misspelled words ... ");
    for (Line* l = list->first; l != list->last; l = line_next(l)) {
        static char word[LINEBUF_SIZE];
        copystr_checked(word, line_text(l), sizeof word);
        // An empty line of the list names no word.
        if (word[0]) {
            set_current_buffer(examined);
            add_occurrences(examined, l, word);
            set_current_buffer(list);
        }
        move_to(line_next(l), 0);
    }
    append_message("Done.");
    set_current_buffer(current_window->buffer);
    show_current_error();
}

void cmd_spell_buffer() {
    Buffer* examined = current_buffer;
    if (!examined->file_name) abort_command("no file name");
    if (!spell_format_ok())
        abort_command("spell-command-format needs one %%s with no other format characters");
    if (examined->modified) cmd_save_file();
    char command[SPELL_COMMAND_SIZE];
    spell_command(examined->file_name, command);
    UnixToBuf(RUN_DISPLAY | RUN_CLOBBER | RUN_ERROR_WINDOW | RUN_SHELL, SPELL_BUFFER, nullptr,
              command);
    set_message("[Delete the irrelevant words and then type ^X ^C]");
    to_first_line();
    cmd_recursive_edit();
    if (!buffer_is_valid(examined)) abort_command("Buffer gone!");
    set_current_buffer(examined);
    parse_spelling_errors(SPELL_BUFFER);
}

void cmd_parse_spelling_errors_in_buffer() {
    char list_name[BUFFER_NAME_SIZE];
    copy_n(list_name, current_buffer->name, sizeof list_name - 1);
    Buffer* b = buffer_find(ask_buffer_name(nullptr, COMPLETE_EXISTING | COMPLETE_NUMBERED));
    if (!b) abort_command();
    window_show_buffer(current_window, b);
    set_current_buffer(b);
    parse_spelling_errors(list_name);
}
