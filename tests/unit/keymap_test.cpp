// Keymap storage and the built-in keymaps: sparse lookups across growth and the change to a
// full table, what rebinding frees and what it never frees, and the exact default bindings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/loop_state.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "engine/keymap.h"
#include "display/message.h"

namespace {

NamedObject* cmd(const char* name) {
    return command_named(name);
}

// Compares addresses only and never reads through the argument, so it may be asked about a keymap
// that has just been freed.
bool on_chain(const Keymap* map) {
    for (Keymap* m = keymap_chain; m; m = m->next)
        if (m == map) return true;
    return false;
}

// Relies on next_bound_key giving the first bound key at or above its argument and KEYMAP_SIZE
// when none is left. Hence the k + 1: asking again from k would return the same key for ever. The
// result is in ascending order, whatever order the keys were bound in.
std::vector<int> bound_keys(Keymap* map) {
    std::vector<int> keys;
    for (int k = next_bound_key(map, 0); k < KEYMAP_SIZE; k = next_bound_key(map, k + 1))
        keys.push_back(k);
    return keys;
}

TEST(SparseKeymap, LookupsAgreeAcrossGrowthAndTheChangeToAFullTable) {
    Keymap* map = make_keymap(OBJ_SPARSE_KEYMAP, nullptr, nullptr);
    NamedObject* a = cmd("yank");
    NamedObject* b = cmd("set-mark");
    // Keys bound out of order, three apart, so every lookup between them must miss.
    std::vector<int> keys;
    // 37 and 243 share no factor, so the 81 keys are all different: 0, 37, 74, 111, 148, 185, 222,
    // 16 and so on. A repeated key would rebind an old pair instead of adding one, and the pair
    // counts checked below would be off.
    for (int i = 0; i < 81; i++)
        keys.push_back((i * 37) % 243);
    for (std::size_t i = 0; i < keys.size(); i++) {
        bind_key(map, keys[i], i % 2 ? a : b);
        // i counts from 0, so i == 7 is the eighth pair, which just fills a capacity of 8; the
        // ninth doubles it to 16.
        if (i == 7) {
            EXPECT_EQ(map->capacity, 8);
        } else if (i == 8) {
            EXPECT_EQ(map->capacity, 16);
        } else if (i == 79) {
            EXPECT_EQ(map->kind_word, OBJ_SPARSE_KEYMAP) << "80 pairs stay sparse";
        }
    }
    EXPECT_EQ(map->kind_word, OBJ_FULL_KEYMAP) << "the 81st pair makes a full table";
    // The set gives the keys in ascending order for the comparison with bound_keys, while the
    // vector keeps the order of binding, which the next loop needs.
    std::set<int> bound(keys.begin(), keys.end());
    for (int k = 0; k < KEYMAP_SIZE; k++) {
        auto at = std::find(keys.begin(), keys.end(), k);
        // A key's place in the vector tells which command it got: key 0 is at place 0 and has b,
        // key 37 at place 1 and has a. Keys not in the vector must give null.
        NamedObject* want = at == keys.end() ? nullptr : ((at - keys.begin()) % 2 ? a : b);
        EXPECT_EQ(lookup_key(map, k), want) << "key " << k;
    }
    EXPECT_EQ(bound_keys(map), std::vector<int>(bound.begin(), bound.end()));
    free_keymap(map);
    EXPECT_FALSE(on_chain(map));
}

TEST(SparseKeymap, RemovingKeepsTheOthersInOrder) {
    Keymap* map = make_keymap(OBJ_SPARSE_KEYMAP, nullptr, nullptr);
    for (int k : {5, 1, 9, 3})
        bind_key(map, k, cmd("yank"));
    // Binding to null removes the pair.
    bind_key(map, 3, nullptr);
    bind_key(map, 4, nullptr); // absent: nothing happens
    EXPECT_EQ(bound_keys(map), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(lookup_key(map, 3), nullptr);
    EXPECT_EQ(next_bound_key(map, 6), 9);
    EXPECT_EQ(next_bound_key(map, 10), KEYMAP_SIZE);
    free_keymap(map);
}

TEST(FreeKeymap, RebindingFreesMadeKeymapsButNeverPermanentOnes) {
    build_default_keymaps();
    Keymap* outer = make_keymap(OBJ_SPARSE_KEYMAP, nullptr, nullptr);
    Keymap* inner = make_keymap(OBJ_SPARSE_KEYMAP, nullptr, nullptr);
    bind_key(inner, 'b', cmd("yank"));
    // Builds a chain of prefixes: q leads to outer, which leads to inner under a and to the
    // built-in esc_map under c. Rebinding q must free outer and, through it, inner, but stop at
    // esc_map.
    bind_key(outer, 'a', inner);
    bind_key(outer, 'c', esc_map);
    bind_key(global_map, 'q', outer);
    bind_key(global_map, 'q', cmd("self-insert"));
    EXPECT_FALSE(on_chain(outer));
    EXPECT_FALSE(on_chain(inner));
    EXPECT_TRUE(on_chain(esc_map)) << "a built-in map bound under a freed one survives";

    // Here the built-in map is replaced directly, not through a freed parent. It must keep its
    // bindings as well as its place on the chain, since the rebuild puts the same map back under
    // ESC.
    bind_key(global_map, 27, cmd("yank"));
    EXPECT_TRUE(on_chain(esc_map));
    EXPECT_EQ(lookup_key(esc_map, 'f'), cmd("forward-word"));
    build_default_keymaps();
    EXPECT_EQ(lookup_key(global_map, 27), esc_map);
}

TEST(DefaultKeymaps, ChainOrderAndPrefixes) {
    build_default_keymaps();
    std::vector<std::string> names;
    // Maps without a name are passed over, so one left on the chain does not disturb the expected
    // list.
    for (Keymap* m = keymap_chain; m; m = m->next)
        if (m->name) names.push_back(m->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"non-ASCII-map", "CtlX-map", "ESC-map", "global-map"}));
    EXPECT_TRUE(is_prefix_key(27));
    EXPECT_TRUE(is_prefix_key(24));
    // 255 is the first code the key decoder gives for arrow and function keys; the code after it
    // is looked up in non_ascii_map. The up arrow, 255 then 72, thus reaches previous-line.
    EXPECT_TRUE(is_prefix_key(255));
    EXPECT_FALSE(is_prefix_key('a'));
}

TEST(DefaultKeymaps, GlobalMapLeavesOnlyCtrlCAndGUnbound) {
    build_default_keymaps();
    std::vector<int> unbound;
    for (int k = 0; k < KEYMAP_SIZE; k++)
        if (!lookup_key(global_map, k)) unbound.push_back(k);
    EXPECT_EQ(unbound, (std::vector<int>{3, 7}));
    EXPECT_EQ(lookup_key(global_map, 31), cmd("undo"));
    for (int k : {')', ']', '}'})
        EXPECT_EQ(lookup_key(global_map, k), cmd("paren-flash"));
    // The samples sit at the edges of the self-insert ranges: 126 and 128 on either side of delete
    // at 127, and 254 just below the prefix 255.
    for (int k : {32, 97, 126, 128, 254})
        EXPECT_EQ(lookup_key(global_map, k), cmd("self-insert"));
}

struct Binding {
    // The address of the map variable, so the map is fetched when the row is checked.
    Keymap** map;
    int key;
    const char* command;
};

TEST(DefaultKeymaps, SampleBindingsAndSizes) {
    build_default_keymaps();
    const Binding samples[] = {
        {&global_map, 0, "set-mark"},
        {&global_map, 21, "gather-numeric-argument"},
        {&global_map, 28, "search-forward"},
        {&global_map, 30, "quoted-insert"},
        {&global_map, 127, "delete-previous-character"},
        {&esc_map, '5', "digit"},
        {&esc_map, '-', "digit-minus"},
        {&esc_map, 'x', "execute-named-command"},
        {&esc_map, 'X', "execute-named-command"},
        {&esc_map, 127, "kill-previous-word"},
        {&esc_map, 22, "page-next-window"},
        {&ctlx_map, 3, "exit-tarn"},
        {&ctlx_map, 28, "save-file"},
        {&ctlx_map, 'b', "select-buffer"},
        {&ctlx_map, '^', "grow-window"},
        {&ctlx_map, 127, "kill-to-beginning-of-sentence"},
        {&non_ascii_map, 72, "previous-line"},
        {&non_ascii_map, 129, "select-buffer-10"},
        {&non_ascii_map, 132, "previous-window"},
        {&non_ascii_map, 82, "over-write-mode"},
        {&non_ascii_map, 83, "delete-next-character"},
        {&esc_map, '_', "redo"},
        {&ctlx_map, 'u', "undo"},
        {&ctlx_map, 'U', "undo"},
    };
    for (const Binding& b : samples)
        EXPECT_EQ(lookup_key(*b.map, b.key), cmd(b.command)) << (*b.map)->name << " " << b.key;
    // The totals catch an extra or lost binding that the samples do not name.
    EXPECT_EQ(bound_keys(esc_map).size(), 72u);
    EXPECT_EQ(bound_keys(ctlx_map).size(), 45u);
    EXPECT_EQ(bound_keys(non_ascii_map).size(), 46u);
    EXPECT_EQ(lookup_key(esc_map, 'h'), nullptr);
    EXPECT_EQ(lookup_key(ctlx_map, 'z'), nullptr);
}

// bind-to-key as a start-up file line runs it: the command name, then the keys to the line end.
std::string bind_from_line(const char* line) {
    // Returns the message of the unwinding, or an empty string if the command ran through. The
    // text is copied because message_text is shared and later messages overwrite it. Both globals
    // are reset after the handler, so a refused line does not leave later tests reading from it.
    pending_input_string = line;
    start_up_file_depth = 1;
    message_text[0] = '\0';
    std::string aborted;
    try {
        cmd_bind_to_key();
    } catch (const Unwind& u) {
        show_unwind(u);
        aborted = message_text;
    }
    start_up_file_depth = 0;
    pending_input_string = nullptr;
    return aborted;
}

TEST(BindFromLine, CaretAndBackslashKeysAndRefusals) {
    build_default_keymaps();
    EXPECT_EQ(bind_from_line("yank ^Z\n"), "");
    EXPECT_EQ(lookup_key(global_map, 26), cmd("yank"));
    // After C++ escaping the line ends in \^, where the backslash makes the caret an ordinary key.
    // The sequence is therefore 24, q, ^.
    EXPECT_EQ(bind_from_line("yank ^Xq\\^\n"), "");
    Keymap* prefix = static_cast<Keymap*>(lookup_key(ctlx_map, 'q'));
    // Must be an ASSERT: the lines below read through prefix.
    ASSERT_TRUE(is_keymap(prefix)) << "q under ^X became a prefix";
    EXPECT_EQ(lookup_key(prefix, '^'), cmd("yank"));
    EXPECT_EQ(prefix->kind_word, OBJ_SPARSE_KEYMAP);

    // The first and last refused sequences begin with a, so a binding made before the refusal
    // would show as a changed a in global_map.
    std::string too_long(64, 'a');
    const std::pair<std::string, std::string> refused[] = {
        {"yank ab^\n", "unexpected end of file after ^"},
        {"yank \n", "can't bind empty key sequence"},
        {"yank " + too_long + "\n", "key sequence too long"},
    };
    for (const auto& [line, message] : refused) {
        EXPECT_EQ(bind_from_line(line.c_str()), message) << line;
        EXPECT_EQ(lookup_key(global_map, 'a'), cmd("self-insert")) << "keymaps unchanged";
    }
    // The name unbound in place of a command clears the key.
    EXPECT_EQ(bind_from_line("unbound ^Z\n"), "");
    EXPECT_EQ(lookup_key(global_map, 26), nullptr);
    // Takes the prefix made above out of ctlx_map, whose exact number of bindings another test
    // checks.
    bind_key(ctlx_map, 'q', nullptr);
    build_default_keymaps();
}

TEST(ExtendedKeyNames, NamesGapsAndRange) {
    struct Case {
        int code;
        const char* name;
    };
    // Besides ordinary names, the rows probe gaps inside the table (2, 29, 154, 167) and the codes
    // just outside it, 0 and 184.
    const Case cases[] = {
        {1, "Alt Esc"},     {2, nullptr},   {15, "Left"},   {29, nullptr},         {39, "Alt-;"},
        {43, "Alt-\\"},     {59, "F1"},     {68, "F10"},    {74, "Alt KP-"},       {84, "Shift F1"},
        {103, "Ctl F10"},   {129, "Alt 0"}, {154, nullptr}, {166, "Alt KP Enter"}, {167, nullptr},
        {183, "Shift Del"}, {0, nullptr},   {184, nullptr}};
    for (const Case& c : cases) {
        const char* got = extended_key_name(c.code);
        if (!c.name)
            EXPECT_EQ(got, nullptr) << c.code;
        else
            EXPECT_STREQ(got, c.name) << c.code;
    }
    // Adds 1 for each code that has a name, so a gap filled or opened anywhere changes the total
    // even where no row above looks.
    int named = 0;
    for (int code = 1; code <= EXTENDED_NAME_COUNT; code++)
        named += extended_key_name(code) != nullptr;
    EXPECT_EQ(named, 160);
}

} // namespace
