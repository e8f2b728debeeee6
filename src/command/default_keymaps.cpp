// The four built-in keymaps and their default bindings, as tables that read side by side with
// the editor's documented key lists. The maps are full tables in static storage, made
// permanent, so rebinding ESC or ^X never frees them.
#include <array>

#include "command/commands.h"
#include "engine/keymap.h"

namespace {

// One row of a default table: the key code within its map, and the command by name, which resolved
// turns into a table index.
struct DefaultBinding {
    int key;
    const char* command;
};

// Keeps the low five bits, so 'A' (65) gives 1, '@' (64) gives 0 and '_' (95) gives 31. '?' (63)
// would also give 31 and collide with '_', so it is singled out to mean 127.
constexpr int ctl(char c) {
    return c == '?' ? 127 : c & 0x1F;
}
// The same code as ctl('['); it is the slot of the global map that leads to esc_map.
constexpr int ESC = 27;

// clang-format off
// Printable characters and 128 to 254 are filled in by build_global.
constexpr DefaultBinding global_bindings[] = {
    {ctl('@'), "set-mark"},            {ctl('A'), "beginning-of-line"},
    {ctl('B'), "backward-character"},  {ctl('D'), "delete-next-character"},
    {ctl('E'), "end-of-line"},         {ctl('F'), "forward-character"},
    {ctl('H'), "delete-previous-character"}, {ctl('I'), "handle-tab"},
    {ctl('J'), "newline-and-indent"},  {ctl('K'), "kill-to-end-of-line"},
    {ctl('L'), "redraw-display"},      {ctl('M'), "newline"},
    {ctl('N'), "next-line"},           {ctl('O'), "newline-and-backup"},
    {ctl('P'), "previous-line"},       {ctl('Q'), "quoted-insert"},
    {ctl('R'), "search-reverse"},      {ctl('S'), "search-forward"},
    {ctl('T'), "transpose-characters"}, {ctl('U'), "gather-numeric-argument"},
    {ctl('V'), "next-page"},           {ctl('W'), "kill-region"},
    {ctl('Y'), "yank"},                {ctl('Z'), "scroll-up"},
    {ctl('\\'), "search-forward"},     {ctl(']'), "find-tag-at-point"},
    {ctl('^'), "quoted-insert"},       {ctl('_'), "undo"},
    {ctl('?'), "delete-previous-character"},
    {')', "paren-flash"}, {']', "paren-flash"}, {'}', "paren-flash"},
};

// Letters are listed once, upper case; both cases are bound.
constexpr DefaultBinding esc_bindings[] = {
    {ctl('@'), "set-mark"},           {ctl('B'), "backward-s-expression"},
    {ctl('D'), "down-list"},          {ctl('F'), "forward-s-expression"},
    {ctl('K'), "kill-s-expression"},  {ctl('L'), "clear-and-redraw"},
    {ctl('N'), "forward-list"},       {ctl('P'), "backward-list"},
    {ctl('U'), "backward-up-list"},   {ctl('V'), "page-next-window"},
    {',', "beginning-of-window"},     {'-', "digit-minus"},
    {'.', "end-of-window"},
    {'0', "digit"}, {'1', "digit"}, {'2', "digit"}, {'3', "digit"}, {'4', "digit"},
    {'5', "digit"}, {'6', "digit"}, {'7', "digit"}, {'8', "digit"}, {'9', "digit"},
    {'<', "beginning-of-file"},       {'>', "end-of-file"},
    {'?', "describe-command"},        {'A', "backward-sentence"},
    {'B', "backward-word"},           {'C', "case-word-capitalize"},
    {'D', "kill-next-word"},          {'E', "forward-sentence"},
    {'F', "forward-word"},            {'G', "goto-line"},
    {'I', "make-macro-interactive"},  {'J', "fill-paragraph"},
    {'K', "kill-to-end-of-sentence"}, {'L', "case-word-lower"},
    {'M', "first-non-blank"},         {'Q', "query-replace-string"},
    {'R', "replace-string"},          {'U', "case-word-upper"},
    {'V', "previous-page"},           {'W', "copy-region"},
    {'X', "execute-named-command"},   {'Y', "yank-pop"},
    {'Z', "scroll-down"},             {'[', "backward-paragraph"},
    {'\\', "delete-white-space"},     {']', "forward-paragraph"},
    {'_', "redo"},
    {'~', "make-buffer-unmodified"},  {ctl('?'), "kill-previous-word"},
};

// Letters are again listed once in upper case for both cases. Control keys are separate rows: ^X
// ^B (2) lists buffers, while ^X B (66) and ^X b (98) both select one.
constexpr DefaultBinding ctlx_bindings[] = {
    {ctl('B'), "list-buffers"},       {ctl('C'), "exit-tarn"},
    {ctl('E'), "compile-it"},         {ctl('F'), "find-file"},
    {ctl('I'), "insert-file"},        {ctl('M'), "write-modified-files"},
    {ctl('N'), "next-error"},         {ctl('O'), "delete-blank-lines"},
    {ctl('P'), "previous-error"},     {ctl('R'), "visit-file"},
    {ctl('S'), "save-file"},          {ctl('T'), "transpose-lines"},
    {ctl('V'), "visit-file"},         {ctl('W'), "write-file"},
    {ctl('X'), "exchange-point-and-mark"}, {ctl('\\'), "save-file"},
    {'!', "shell-command"},           {'(', "begin-kbd-macro"},
    {')', "end-kbd-macro"},           {'1', "delete-other-windows"},
    {'2', "split-current-window"},    {'4', "window-find"},
    {'?', "describe-key"},            {'B', "select-buffer"},
    {'D', "delete-current-window"},   {'E', "execute-kbd-macro"},
    {'K', "delete-buffer"},           {'N', "next-window"},
    {'O', "previous-window"},         {'P', "previous-window"},
    {'S', "save-file"},               {'T', "find-tag"},
    {'U', "undo"},
    {'^', "grow-window"},             {ctl('?'), "kill-to-beginning-of-sentence"},
};

// Extended codes that follow 255. Del (83) is the Delete key of a terminal, where Backspace
// already sends 127; the PC keyboard sends 127 for Delete and never 83.
constexpr DefaultBinding non_ascii_bindings[] = {
    {16, "query-replace-string"},   {17, "copy-region"},
    {18, "forward-sentence"},       {19, "replace-string"},
    {21, "yank-pop"},               {22, "case-word-upper"},
    {23, "make-macro-interactive"}, {30, "backward-sentence"},
    {32, "kill-next-word"},         {33, "forward-word"},
    {34, "goto-line"},              {36, "fill-paragraph"},
    {37, "kill-to-end-of-sentence"}, {38, "case-word-lower"},
    {44, "scroll-down"},            {45, "execute-named-command"},
    {46, "case-word-capitalize"},   {47, "previous-page"},
    {48, "backward-word"},          {50, "first-non-blank"},
    {71, "beginning-of-line"},      {72, "previous-line"},
    {73, "previous-page"},          {75, "backward-character"},
    {77, "forward-character"},      {79, "end-of-line"},
    {80, "next-line"},              {81, "next-page"},
    {82, "over-write-mode"},        {83, "delete-next-character"},
    {115, "backward-word"},
    {116, "forward-word"},          {117, "end-of-file"},
    {118, "next-window"},           {119, "beginning-of-file"},
    {120, "select-buffer-1"},       {121, "select-buffer-2"},
    {122, "select-buffer-3"},       {123, "select-buffer-4"},
    {124, "select-buffer-5"},       {125, "select-buffer-6"},
    {126, "select-buffer-7"},       {127, "select-buffer-8"},
    {128, "select-buffer-9"},       {129, "select-buffer-10"},
    {132, "previous-window"},
};
// clang-format on

// A binding with its command's table index, found when the program is built.
struct ResolvedBinding {
    // Used directly as a subscript into a keymap table, so it must lie below KEYMAP_SIZE.
    int key;
    // Index into command_table; negative when the name was not found.
    int command;
};

// N is deduced from the table, so the result has exactly one entry for each row, in the same
// order. An unknown name does not stop it: the negative index is carried through for all_named to
// find.
template <std::size_t N> constexpr auto resolved(const DefaultBinding (&bindings)[N]) {
    std::array<ResolvedBinding, N> out{};
    for (std::size_t i = 0; i < N; i++) out[i] = {bindings[i].key, command_index(bindings[i].command)};
    return out;
}

// A negative index must not get as far as fill, which would then take the address of an element
// before command_table.
template <std::size_t N> constexpr bool all_named(const std::array<ResolvedBinding, N>& bindings) {
    for (const ResolvedBinding& b : bindings)
        if (b.command < 0) return false;
    return true;
}

// Being constexpr, these are worked out by the compiler, so start-up does no name lookups and only
// copies pointers by index.
constexpr auto global_keys = resolved(global_bindings);
constexpr auto esc_keys = resolved(esc_bindings);
constexpr auto ctlx_keys = resolved(ctlx_bindings);
constexpr auto non_ascii_keys = resolved(non_ascii_bindings);
// Kept apart from the tables because a loop in fill_global binds it to a whole range of keys; for
// the same reason it has its own assertion below.
constexpr int self_insert = command_index("self-insert");
// A misspelt command name in a table fails the build, not the first use of the key.
static_assert(all_named(global_keys), "a global binding names no command");
// Each table has its own assertion so that the build error tells which one holds the bad name.
static_assert(all_named(esc_keys), "an ESC binding names no command");
static_assert(all_named(ctlx_keys), "a ^X binding names no command");
static_assert(all_named(non_ascii_keys), "a special-key binding names no command");
static_assert(self_insert >= 0);

// Each slot holds a command, a further keymap or null for an unbound key. The keymap records are
// built on these arrays, so the arrays must outlive them.
std::array<NamedObject*, KEYMAP_SIZE> global_table, esc_table, ctlx_table, non_ascii_table;

// Writes the listed keys over whatever the table holds and leaves other slots alone, so the caller
// clears or pre-fills it first. If a key were listed twice, the later row would win.
template <std::size_t N>
void fill(std::array<NamedObject*, KEYMAP_SIZE>& table, const std::array<ResolvedBinding, N>& bindings,
          bool both_cases) {
    for (const ResolvedBinding& b : bindings) {
        NamedObject* command = &command_table[b.command];
        table[b.key] = command;
        // Adds 32 to reach the lower-case slot: 'F' (70) also fills 'f' (102). The range test
        // leaves control keys, digits and punctuation with their single slot.
        if (both_cases && b.key >= 'A' && b.key <= 'Z') table[b.key + 'a' - 'A'] = command;
    }
}

// The order matters: clear, then self-insert, then the table, so that a listed printable key such
// as ')' ends up with paren-flash instead of self-insert.
void fill_global() {
    global_table.fill(nullptr);
    // Stops short of 255, which is the prefix for the non-ASCII map, and skips 127, which the
    // table binds to delete-previous-character.
    for (int key = 32; key < 255; key++)
        if (key != 127) global_table[key] = &command_table[self_insert];
    fill(global_table, global_keys, false);
}

} // namespace

// Fills the four tables, creates the keymap records if there are none yet, and finally links the
// three prefix keys into the global table. It can be called again to restore the default bindings.
void build_default_keymaps() {
    fill_global();
    // Clearing first matters on a second build, where slots that the default lists don't mention
    // could still hold later bindings.
    for (auto* table : {&esc_table, &ctlx_table, &non_ascii_table}) table->fill(nullptr);
    // Both cases are filled here and for ^X, so ESC f and ESC F run the same command.
    fill(esc_table, esc_keys, true);
    fill(ctlx_table, ctlx_keys, true);
    // These are scan codes, not letters, though some fall between 'A' and 'Z'. With both cases on,
    // 72 (previous-line) would also bind 104, a code the table leaves unbound.
    fill(non_ascii_table, non_ascii_keys, false);
    // Built again (as tests do), the same four records take the fresh tables.
    if (!global_map) {
        // The four records are created together, so testing global_map alone is enough to know
        // that they all exist.
        global_map = make_keymap(OBJ_FULL_KEYMAP, global_table.data(), "global-map");
        esc_map = make_keymap(OBJ_FULL_KEYMAP, esc_table.data(), "ESC-map");
        ctlx_map = make_keymap(OBJ_FULL_KEYMAP, ctlx_table.data(), "CtlX-map");
        non_ascii_map = make_keymap(OBJ_FULL_KEYMAP, non_ascii_table.data(), "non-ASCII-map");
    }
    // The prefixes go in last: the maps must exist by now, and fill_global has just cleared or
    // overwritten these slots, so they are set on every build. A keymap in a slot makes the key
    // reader go on to another key: 255 followed by 72 reaches previous-line.
    global_table[ESC] = esc_map;
    global_table[ctl('X')] = ctlx_map;
    global_table[255] = non_ascii_map;
}
