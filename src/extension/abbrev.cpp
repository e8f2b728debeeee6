// The abbreviation tables, the expansion that self-insert hands over to, and the file format
// that write-word-abbrev-file, read-word-abbrev-file and edit-word-abbrevs share. Invariant:
// every entry sits in the bucket its hash names, and no table holds two entries with the same
// abbreviation, so lookup_abbrev finds the one entry or none.
#include "extension/abbrev.h"

#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "engine/invoke.h"
#include "display/message.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "engine/macro.h"
#include "files/replace_file.h"
#include "files/stream.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "base/memory.h"
#include "text/undo.h"

std::array<AbbrevTable, ABBREV_TABLE_COUNT> abbrev_tables{};

namespace {

constexpr const char* table_names[ABBREV_TABLE_COUNT] = {"Fundamental Mode", "Text Mode", "C Mode",
                                                         "Lisp Mode", "Global"};

Abbrev*& bucket_of(int table, std::uint32_t hash) {
    return abbrev_tables[table][hash % ABBREV_BUCKETS];
}

// The entry of the current major mode's table, else of the global one.
Abbrev* lookup_for_buffer(const char* word) {
    Abbrev* a = lookup_abbrev(current_buffer->major_mode, word);
    return a ? a : lookup_abbrev(ABBREV_GLOBAL, word);
}

bool starts_phrase_word(const char* phrase, int i) {
    char before = phrase[i - 1];
    return before == ' ' || before == '\t' || before == '-';
}

// One capital in the word capitalises the phrase; two or more capitalise each of its words.
void insert_phrase(const char* phrase, int capitals) {
    for (int i = 0; phrase[i]; i++) {
        int c = static_cast<unsigned char>(phrase[i]);
        bool raise = capitals > 0 && (char_class_of(c) & C_LOWER) &&
                     (i == 0 || (capitals >= 2 && starts_phrase_word(phrase, i)));
        insert_chars(raise ? upper_case_map[c] : c, 1);
    }
}

// The next line of the stream into buf; false at the end of the file or at a line too long.
bool next_line(FileStream* s, char* buf, int size) {
    buf[0] = '\0';
    if (stream_read_line(s, buf, size) == 0) return true;
    return buf[0] != '\0' && !(s->flags & STREAM_LONGLINE);
}

} // namespace

std::uint32_t abbrev_hash(const char* abbreviation) {
    std::uint32_t hash = 0;
    for (const char* p = abbreviation; *p; p++)
        hash = hash * 4u + static_cast<std::uint32_t>(static_cast<signed char>(*p));
    return hash;
}

Abbrev* lookup_abbrev(int table, const char* word) {
    std::uint32_t hash = abbrev_hash(word);
    for (Abbrev* a = bucket_of(table, hash); a; a = a->next)
        if (a->hash == hash && std::strcmp(a->abbreviation, word) == 0) return a;
    return nullptr;
}

void store_abbrev(int table, const char* abbreviation, const char* phrase) {
    OwnedText new_phrase(copy_string(phrase));
    if (Abbrev* a = lookup_abbrev(table, abbreviation)) {
        std::free(a->phrase);
        a->phrase = new_phrase.release();
        return;
    }
    OwnedText new_abbreviation(copy_string(abbreviation));
    auto* a = static_cast<Abbrev*>(alloc_or_fail(sizeof(Abbrev)));
    a->hash = abbrev_hash(abbreviation);
    a->abbreviation = new_abbreviation.release();
    a->phrase = new_phrase.release();
    a->macro = nullptr;
    Abbrev*& head = bucket_of(table, a->hash);
    a->next = head;
    head = a;
}

void expand_abbrev() {
    int end = current_buffer->point_char;
    int start = end;
    while (start > 0 && is_mode_word_at(linebuf, start - 1))
        --start;
    int length = end - start;
    if (length == 0 || length > ABBREV_WORD_MAX) return;
    char word[ABBREV_WORD_MAX + 1];
    int capitals = 0;
    for (int i = 0; i < length; i++) {
        int c = static_cast<unsigned char>(linebuf[start + i]);
        if (auto_case_abbrev && (char_class_of(c) & C_UPPER)) {
            ++capitals;
            c = lower_case_map[c];
        }
        word[i] = static_cast<char>(c);
    }
    word[length] = '\0';
    Abbrev* a = lookup_for_buffer(word);
    if (!a) return;
    // The expansion undoes on its own, back to the word as typed (a macro's replay stays one).
    if (!macro_running()) undo_boundary();
    delete_chars(-1, length, false);
    insert_phrase(a->phrase, capitals);
    if (a->macro) ExecCmd(a->macro);
}

static void write_abbrev_tables(FileStream* s, void* written) {
    int& count = *static_cast<int*>(written);
    for (int t = 0; t < ABBREV_TABLE_COUNT; t++) {
        format_to_stream(s, "------%s abbrevs------\n", table_names[t]);
        for (const Abbrev* head : abbrev_tables[t])
            for (const Abbrev* a = head; a; a = a->next, count++)
                format_to_stream(s, "%s:%s\n", a->abbreviation, a->phrase);
    }
}

void write_abbrevs(const char* path) {
    int written = 0;
    replace_file_text(path, NewText{write_abbrev_tables, &written, false}, nullptr, false);
    append_message(" %d written.", written);
}

void read_abbrevs(const char* path) {
    FileStream* s = open_file(path, STREAM_READ, true);
    static char line[LINEBUF_SIZE];
    int table = -1;
    for (int number = 1; table < ABBREV_TABLE_COUNT && next_line(s, line, sizeof line); number++) {
        if (line[0] == '\0') break;
        if (std::strncmp(line, "------", 6) == 0) {
            ++table;
            continue;
        }
        char* colon = std::strchr(line, ':');
        if (table < 0 || !colon) abort_command("Abbrev. format error, line %d.", number);
        *colon = '\0';
        store_abbrev(table, line, colon + 1);
    }
    stream_close(s);
    set_message("");
}
