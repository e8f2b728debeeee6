// The command table, name lookup as start-up files use it, and numeric arguments driven
// through the real dispatcher and keymaps. Keys come from a start-up file line, the one key
// source that needs no terminal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/argument.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "engine/keymap.h"
#include "engine/keys.h"
#include "engine/loop.h"
#include "display/message.h"

namespace {

TEST(CommandTable, KindWordsAndLetterIndex) {
    int modes = 0, changing = 0;
    for (int i = 0; i < COMMAND_COUNT; i++) {
        const Command& c = command_table[i];
        ASSERT_NE(c.name, nullptr);
        if (c.kind_word & (KIND_MAJOR_MODE | KIND_MINOR_MODE)) {
            modes++;
            EXPECT_EQ(c.handler, nullptr) << c.name;
        } else {
            EXPECT_NE(c.handler, nullptr) << c.name;
        }
        changing += c.kind_word == 0x021;
    }
    EXPECT_EQ(command_table[COMMAND_COUNT].name, nullptr);
    EXPECT_EQ(modes, 10);
    EXPECT_EQ(changing, 43); // 41, and undo and redo
    for (int letter = 0; letter < 27; letter++) {
        int first = command_letter_index[letter];
        char c = static_cast<char>('a' + letter);
        if (std::strchr("jxz{", c)) {
            EXPECT_EQ(first, -1) << c;
            continue;
        }
        ASSERT_GE(first, 0) << c;
        EXPECT_EQ(command_table[first].name[0], c);
        if (first > 0) {
            EXPECT_NE(command_table[first - 1].name[0], c);
        }
    }
}

TEST(CommandTable, SharedHandlersNameTheirFirstEntry) {
    EXPECT_STREQ(command_for_handler(cmd_push_shell)->name, "pause-tarn");
    EXPECT_STREQ(command_for_handler(cmd_begin_kbd_macro)->name, "begin-kbd-macro");
    EXPECT_EQ(command_for_handler(nullptr), nullptr);
    EXPECT_STREQ(command_named("yank-pop")->name, "yank-pop");
    EXPECT_EQ(command_named("yank-po"), nullptr);
}

// Runs body as if from a start-up file line holding keys, and gives the message of an abort
// ("" when none came).
template <class F> std::string from_line(const char* keys, F body) {
    pending_input_string = keys;
    start_up_file_depth = 1;
    message_text[0] = '\0';
    std::string aborted;
    try {
        body();
    } catch (const Unwind& u) {
        show_unwind(u);
        aborted = message_text[0] ? message_text : "(abort)";
    }
    start_up_file_depth = 0;
    pending_input_string = nullptr;
    return aborted;
}

TEST(Findcom, StartUpFileNamesByUniquePrefix) {
    struct Case {
        const char* typed;
        const char* found; // none: the abort message instead
        const char* message;
    };
    const Case cases[] = {
        {"Set \n", "set", nullptr},
        {"set-m\n", "set-mark", nullptr},
        {"exit-t x\n", "exit-tarn", nullptr},
        {"select-buffer-1\n", "select-buffer-1", nullptr},
        {"SELECT-BUFFER-10\n", "select-buffer-10", nullptr},
        {"des\n", nullptr, "[cmd \"des\" ambiguous]"},
        {"jump\n", nullptr, "[\"jump\" unknown]"},
        {"setq\n", nullptr, "[\"setq\" unknown]"},
        {"9lives\n", nullptr, "[\"9lives\" unknown]"},
        {"\n", nullptr, "[\"\" unknown]"},
    };
    for (const Case& c : cases) {
        Command* found = nullptr;
        std::string aborted = from_line(c.typed, [&] { found = findcom_from_keys(); });
        if (c.found) {
            ASSERT_NE(found, nullptr) << c.typed << aborted;
            EXPECT_STREQ(found->name, c.found);
        } else {
            EXPECT_EQ(aborted, c.message) << c.typed;
        }
    }
    std::string long_name(128, 'a');
    EXPECT_EQ(from_line(long_name.c_str(), [] { findcom_from_keys(); }), "command too long");
    std::string longest(127, 'a');
    longest += '\n';
    EXPECT_EQ(from_line(longest.c_str(), [] { findcom_from_keys(); }).substr(0, 3), "[\"a");
}

// Dispatches keys from the line until one of the stop keys starts a command, as a start-up
// file line is run (a pushed-back key is read again from the line), and gives the argument
// that command would get.
struct ArgumentResult {
    int kind;
    int count;
    std::string aborted;
};

ArgumentResult type_argument(const char* keys) {
    this_cmd = CMD_OTHER;
    std::string aborted = from_line(keys, [] {
        for (;;) {
            begin_command();
            int key = read_key();
            if (key == 'Q' || key == '-') return;
            dispatch_key(key);
            if (take_pushed_key() >= 0) pending_input_string--;
        }
    });
    return {arg_kind, arg_count, aborted};
}

TEST(NumericArgument, StepsCombineAsTyped) {
    build_default_keymaps();
    struct Case {
        const char* keys;
        int kind;
        int count;
    };
    const Case cases[] = {
        {"\x15Q", ARG_MULTIPLIER, 4},
        {"\x15\x15Q", ARG_MULTIPLIER, 16},
        {"\x15"
         "12Q",
         ARG_DIGITS, 12},
        {"\x15"
         "12\x15Q",
         ARG_MULTIPLIER, 4},
        {"\x1b-5Q", ARG_DIGITS, -5},
        {"\x1b"
         "1\x1b"
         "2Q",
         ARG_DIGITS, 12},
        {"\x1b-\x1b-Q", ARG_MINUS, 1},
        {"\x15-5Q", ARG_DIGITS, -5},
        {"\x15"
         "5-",
         ARG_DIGITS, 5},           // '-' after digits starts the next command
        {"\x1b--", ARG_MINUS, -1}, // so does a second '-' after ESC -
        {"\x1b"
         "2147483647Q",
         ARG_DIGITS, 2147483647},
        {"\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15Q", ARG_MULTIPLIER,
         1073741824},
    };
    for (const Case& c : cases) {
        ArgumentResult r = type_argument(c.keys);
        EXPECT_EQ(r.aborted, "") << c.keys;
        EXPECT_EQ(r.kind, c.kind) << c.keys;
        EXPECT_EQ(r.count, c.count) << c.keys;
    }
}

TEST(NumericArgument, OverflowAborts) {
    build_default_keymaps();
    for (const char* keys : {"\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15\x15Q",
                             "\x1b"
                             "21474836470Q",
                             "\x1b"
                             "9999999999Q",
                             "\x1b-21474836480Q"})
        EXPECT_EQ(type_argument(keys).aborted, "arg count overflow") << keys;
}

TEST(NumericArgument, DigitOnAnotherKeyAbortsQuietly) {
    build_default_keymaps();
    bind_key(global_map, 'k', command_named("digit"));
    EXPECT_EQ(type_argument("kQ").aborted, "(abort)");
    build_default_keymaps();
}

} // namespace
