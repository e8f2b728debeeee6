// The help commands: what a key runs, every binding, the keys of a command, the documentation
// entries of "cmds.txt", and the names that contain a word. Everything is read from the live
// tables, so a binding made a moment ago shows at once. Invariant: every keymap's visiting flag
// is clear except while a walk is inside that keymap, so a cycle of prefix keys ends the walk
// instead of looping; each walk clears every flag first in case an abort left one set.
#include "command/help.h"

#include <array>
#include <cstring>

#include "base/chars.h"
#include "base/scope.h"
#include "base/settings.h"
#include "command/commands.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/typeout.h"
#include "engine/macro.h"
#include "extension/variables.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

constexpr int NON_ASCII_KEY = 255;
constexpr int KEY_TEXT_SIZE = 40;   // a key text of a bindings line
constexpr int KEY_PREFIX_SIZE = 20; // the prefix of a nested keymap in a key list
constexpr int DOC_KEYS_SIZE = 128;
constexpr int APROPOS_TEXT_SIZE = 512;
constexpr int ENTRY_PATTERN_SIZE = 100;

// The directives that show one key, a pair, a run, and a key behind 255 with and without a
// name. Listings put a space before each key; key lists put ", " after each.
struct KeyForms {
    const char* one;
    const char* pair;
    const char* run;
    const char* named;
    const char* unnamed;
};
constexpr KeyForms listing_forms = {"%s %p", "%s {%p,%p}", "%s [%p-%p]", "%s %s", "%s %p %p"};
constexpr KeyForms key_list_forms = {"%s%p, ", "%s{%p,%p}, ", "%s[%p-%p], ", "%s%s, ", "%s%p %p, "};
constexpr KeyForms key_prefix_forms = {"%s%p ", "%s%p ", "%s%p ", "%s%s ", "%s%p %p "};

void clear_visiting() {
    for (Keymap* map = keymap_chain; map; map = map->next)
        map->visiting = false;
}

// The last key of the run of keys after key bound to the same object; the key 255 stands alone.
int run_end(Keymap* map, int key) {
    if (key == NON_ASCII_KEY) return key;
    NamedObject* object = lookup_key(map, key);
    int last = key;
    while (last + 1 < KEYMAP_SIZE && lookup_key(map, last + 1) == object)
        ++last;
    return last;
}

void keys_text(char* buf, std::size_t size, const KeyForms& forms, const char* prefix, int first,
               int last) {
    if (first == last)
        format_message(buf, size, forms.one, prefix, first);
    else if (last == first + 1)
        format_message(buf, size, forms.pair, prefix, first, last);
    else
        format_message(buf, size, forms.run, prefix, first, last);
}

// A key that followed 255: its name when it has one, else the two key codes.
void extended_text(char* buf, std::size_t size, const KeyForms& forms, const char* prefix,
                   int code) {
    const char* name = code <= EXTENDED_NAME_COUNT ? extended_key_name(code) : nullptr;
    if (name)
        format_message(buf, size, forms.named, prefix, name);
    else
        format_message(buf, size, forms.unnamed, prefix, NON_ASCII_KEY, code);
}

const char* object_name(const NamedObject* object) {
    return object->name ? object->name : "";
}

// One bindings line, "%-18s %s" as the screen shows it: the key column is padded by the
// columns the key text takes, not by its bytes, because in the utf-8 mode a key code of 128 or
// more is drawn as an octal escape four columns wide.
constexpr int KEY_COLUMN_WIDTH = 18;
void typeout_binding(const char* text, const NamedObject* object) {
    const int width = static_cast<int>(display_width(text, byte_length(text)));
    const int pad = width < KEY_COLUMN_WIDTH ? KEY_COLUMN_WIDTH - width : 0;
    typeout("%s%*s %s", text, pad, "", object_name(object));
}

// Visits each bound key of map in ascending order, a run at a time unless single is set.
template <class F> void for_each_binding(Keymap* map, bool single, F visit) {
    for (int key = next_bound_key(map, 0); key < KEYMAP_SIZE;) {
        int last = single ? key : run_end(map, key);
        visit(key, last, lookup_key(map, key));
        key = last + 1 < KEYMAP_SIZE ? next_bound_key(map, last + 1) : KEYMAP_SIZE;
    }
}

// Marks a keymap as on the walk's path for as long as the walk is inside it.
using Visiting = Restore<bool>;

// The keys behind 255: each one singly, by its name.
void walk_extended(Keymap* map, const char* prefix) {
    if (map->visiting) return;
    Visiting on_path(map->visiting, true);
    for_each_binding(map, true, [&](int key, int, NamedObject* object) {
        char text[KEY_TEXT_SIZE];
        extended_text(text, sizeof text, listing_forms, prefix, key);
        if (is_keymap(object))
            describe_bindings_walk(static_cast<Keymap*>(object), text);
        else
            typeout_binding(text, object);
    });
}

struct KeyList {
    const NamedObject* target;
    char* buf;
    std::size_t size;
    std::size_t length;
};

void key_list_add(KeyList& list, const char* text) {
    std::size_t room = list.size - list.length;
    if (room <= 1) return;
    truncstrsub(list.buf + list.length, text, room);
    list.length += std::strlen(list.buf + list.length);
}

void key_list_walk(KeyList& list, Keymap* map, const char* prefix, bool extended) {
    if (map->visiting) return;
    Visiting on_path(map->visiting, true);
    for_each_binding(map, extended, [&](int key, int last, NamedObject* object) {
        char text[APROPOS_TEXT_SIZE];
        if (object == list.target) {
            if (extended)
                extended_text(text, sizeof text, key_list_forms, prefix, key);
            else
                keys_text(text, sizeof text, key_list_forms, prefix, key, last);
            key_list_add(list, text);
            return;
        }
        if (!is_keymap(object)) return;
        // Every key of a run bound to one keymap leads into it; each gets its own prefix.
        for (int k = key; k <= last; k++) {
            char sub[KEY_PREFIX_SIZE];
            if (extended)
                extended_text(sub, sizeof sub, key_prefix_forms, prefix, k);
            else
                format_message(sub, sizeof sub, key_prefix_forms.one, prefix, k);
            key_list_walk(list, static_cast<Keymap*>(object), sub, !extended && k == NON_ASCII_KEY);
        }
    });
}

// The next line of the stream into buf; false at the end. A last line without a line feed
// still counts.
bool next_line(FileStream* s, char* buf, int size) {
    buf[0] = '\0';
    return stream_read_line(s, buf, size) == 0 || buf[0] != '\0';
}

// Skips to the entry that pattern matches; false when the file has none.
bool find_entry(FileStream* s, const char* pattern, char* line) {
    while (next_line(s, line, LINEBUF_SIZE))
        if (line[0] == ':' && string_matches(pattern, line, 0)) return true;
    return false;
}

void show_invocation(const NamedObject* object) {
    char keys[DOC_KEYS_SIZE];
    keys_for_object(object, keys, sizeof keys);
    const char* name = object_name(object);
    if (text_blank(keys))
        typeout("To invoke %s, type \"ESC X %s<cr>\".", name, name);
    else
        typeout("Type \"%s\" to invoke %s.", keys, name);
}

// One apropos line of a command or macro: its key list when some key runs it.
void typeout_with_keys(const NamedObject* object) {
    char keys[APROPOS_TEXT_SIZE];
    keys_for_object(object, keys, sizeof keys);
    if (keys[0])
        typeout(": %-35s (%s)", object_name(object), keys);
    else
        typeout(": %s", object_name(object));
}

// Shows the heading before the first listed item of a section.
struct Section {
    const char* title;
    const char* rule;
    bool after_other; // something was listed above: an empty line separates them
    bool started = false;
    void begin() {
        if (started) return;
        started = true;
        if (after_other) typeout("");
        typeout("%s", title);
        typeout("%s", rule);
    }
};

bool list_commands(const char* keyword) {
    Section section{"Commands", "--------", false};
    for (int i = 0; i < COMMAND_COUNT && !typeout_stopped; i++) {
        const Command& c = command_table[i];
        if (!std::strstr(c.name, keyword)) continue;
        section.begin();
        typeout_with_keys(&c);
    }
    return section.started;
}

bool list_variables(const char* keyword, bool listed) {
    Section section{"Variables", "---------", listed};
    for (int i = 0; i < variable_count && !typeout_stopped; i++) {
        const Variable& v = variable_table[i];
        if (!std::strstr(v.name, keyword)) continue;
        section.begin();
        char value[APROPOS_TEXT_SIZE];
        format_variable(&v, value, sizeof value);
        typeout(": set %-26s %s", v.name, value);
    }
    return section.started;
}

void list_macros(const char* keyword, bool listed) {
    Section section{"Macros", "------", listed};
    for (const Macro* m = macro_list; m && !typeout_stopped; m = m->next) {
        if (!m->name || !std::strstr(m->name, keyword)) continue;
        section.begin();
        typeout_with_keys(m);
    }
}

} // namespace

void describe_bindings_walk(Keymap* map, const char* prefix) {
    if (map->visiting) return;
    Visiting on_path(map->visiting, true);
    for_each_binding(map, false, [&](int key, int last, NamedObject* object) {
        char text[KEY_TEXT_SIZE];
        keys_text(text, sizeof text, listing_forms, prefix, key, last);
        if (!is_keymap(object))
            typeout_binding(text, object);
        else if (key == NON_ASCII_KEY)
            walk_extended(static_cast<Keymap*>(object), prefix);
        else
            describe_bindings_walk(static_cast<Keymap*>(object), text);
    });
}

void keys_for_object(const NamedObject* object, char* buf, std::size_t size) {
    buf[0] = '\0';
    KeyList list{object, buf, size, 0};
    clear_visiting();
    key_list_walk(list, global_map, "", false);
    if (Keymap* local = current_buffer ? current_buffer->local_map : nullptr)
        key_list_walk(list, local, "Local:", false);
    std::size_t n = std::strlen(buf);
    if (n >= 2 && buf[n - 2] == ',' && buf[n - 1] == ' ') buf[n - 2] = '\0';
}

void document(const char* kind, const NamedObject* object, bool with_keys) {
    char path[PATH_SIZE];
    path_join(path, sizeof path, share_dir_pathname, "cmds.txt");
    FileStream* s = open_file(path, STREAM_READ, true);
    move_cursor(message_row, 0);
    term_flush();
    char pattern[ENTRY_PATTERN_SIZE];
    format_message(pattern, sizeof pattern, "^:entry \"%s\" \"%s\"$", object_name(object), kind);
    start_typeout("Help");
    static char line[LINEBUF_SIZE];
    if (!find_entry(s, pattern, line)) {
        typeout("There is no documentation for \"%s\".", object_name(object));
    } else {
        if (with_keys)
            show_invocation(object);
        else
            typeout("%s", object_name(object));
        typeout("");
        while (next_line(s, line, sizeof line) && std::strncmp(line, ":entry", 6) != 0)
            typeout("%s", line);
    }
    stream_close(s);
    end_typeout();
}

void cmd_describe_bindings() {
    start_typeout("Key Bindings");
    clear_visiting();
    describe_bindings_walk(global_map, "");
    if (Keymap* local = current_buffer->local_map) describe_bindings_walk(local, "Local:");
    end_typeout();
}

// Follows the keys through the active maps as the dispatcher does, but runs nothing.
void cmd_describe_key() {
    post_message(": %f ");
    std::array<Keymap*, 2> maps = {current_buffer->local_map, global_map};
    for (;;) {
        int key = read_sequence_key();
        bool any = false;
        for (Keymap*& map : maps) {
            if (!map) continue;
            NamedObject* object = key < 0 ? nullptr : lookup_key(map, key);
            if (object && !is_keymap(object)) {
                append_message("is bound to %s.", object_name(object));
                keep_message = true;
                return;
            }
            map = static_cast<Keymap*>(object);
            any = any || map;
        }
        if (!any) {
            append_message("is unbound.");
            return;
        }
    }
}

void cmd_describe_command() {
    document("Command", findcom(": %f "), true);
}

void cmd_describe_variable() {
    document("Variable", choose_variable(": %f "), false);
}

void cmd_apropos() {
    const char* reply = ask_string(nullptr, ": %f (keyword) ");
    char keyword[PROMPT_SIZE];
    truncstrsub(keyword, std::strcmp(reply, "?") == 0 ? "" : reply, sizeof keyword);
    start_typeout("Help");
    bool listed = list_commands(keyword);
    listed = list_variables(keyword, listed) || listed;
    list_macros(keyword, listed);
    end_typeout();
}
