// The macro runtime and the macro text form: every key code survives being written and read
// back, bodies past their limit are refused, and a running macro whose keys are replaced or
// cut short is never read past its end.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/argument.h"
#include "base/loop_state.h"
#include "base/unwind.h"
#include "display/message.h"
#include "expect_unwind.h"
#include "engine/macro.h"
#include "files/stream.h"

namespace {

struct MacroRuntime : ::testing::Test {
    void SetUp() override {
        enter_keyboard_macro();
        macros_changed = false;
        arg_count = 1;
    }
    void TearDown() override {
        stop_all_macros();
        // The editor never removes a macro; the tests drop theirs so each starts afresh.
        for (Macro* m = keyboard_macro.next; m;) {
            Macro* next = m->next;
            std::free(m->body);
            std::free(const_cast<char*>(m->name));
            std::free(m);
            m = next;
        }
        keyboard_macro.next = nullptr;
        macro_defining = false;
        arg_count = 1;
        start_up_file_depth = 0;
    }
};

const unsigned char* bytes(const char* s) {
    return reinterpret_cast<const unsigned char*>(s);
}

std::string drain() {
    std::string keys;
    for (int key; (key = mac_getc()) >= 0;)
        keys += static_cast<char>(key);
    return keys;
}

std::string written(const unsigned char* keys, int length) {
    std::array<char, 1024> buf{};
    FileStream s;
    stream_init_string(&s, buf.data(), static_cast<int>(buf.size()) - 1);
    write_macro_keys(&s, keys, length);
    return std::string(buf.data(), s.ptr);
}

std::string aborted_with(const char* text, int capacity) {
    std::vector<unsigned char> keys(capacity);
    message_text[0] = '\0';
    try {
        macro_keys_from_text(text, keys.data(), capacity);
    } catch (const Unwind& u) {
        show_unwind(u);
        return message_text;
    }
    return "(no abort)";
}

TEST(MacroText, EveryKeyCodeReadsBackAsItself) {
    std::array<unsigned char, 256> all;
    for (int k = 0; k < 256; k++)
        all[k] = static_cast<unsigned char>(k);
    const std::string text = written(all.data(), 256);
    // One line of a start-up file holds the body: no line break and no NUL may be written.
    EXPECT_EQ(text.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    std::array<unsigned char, 256> back{};
    ASSERT_EQ(macro_keys_from_text(text.c_str(), back.data(), 256), 256);
    EXPECT_EQ(back, all);
    EXPECT_EQ(written(bytes("\x1b" "x\\^\x7f"), 5), "^[x\\\\\\^^?");
}

TEST(MacroText, RefusedBodies) {
    EXPECT_EQ(aborted_with("abc", 2), "Macro too large");
    EXPECT_EQ(aborted_with("ab", 2), "(no abort)");
    EXPECT_EQ(aborted_with("^A^B", 2), "(no abort)"); // the limit counts keys, not characters
    EXPECT_EQ(aborted_with("x\\", 8), "unexpected end of file after \\");
    EXPECT_EQ(aborted_with("x^", 8), "unknown control character ^@");
}

TEST_F(MacroRuntime, NestedMacrosAndRepetitions) {
    Macro* inner = store_macro(nullptr, "inner", 2, bytes("ij"));
    Macro* outer = store_macro(nullptr, "outer", 3, bytes("<X>"));
    arg_count = 2;
    push_macro_stack(outer);
    std::string keys;
    for (int key; (key = mac_getc()) >= 0;) {
        keys += static_cast<char>(key);
        if (key == 'X') push_macro_stack(inner); // as ExecCmd does for a bound key
        arg_count = 1;
    }
    EXPECT_EQ(keys, "<Xij><Xij>");
    EXPECT_FALSE(macro_running());
}

TEST_F(MacroRuntime, RefusalsLeaveTheStackAsItWas) {
    Macro* m = store_macro(nullptr, "m", 1, bytes("a"));
    push_macro_stack(m);
    EXPECT_UNWIND(push_macro_stack(m));
    EXPECT_STREQ(message_text, "[Cannot execute macro recursively]");
    Macro* other = store_macro(nullptr, "other", 1, bytes("b"));
    arg_count = 0;
    EXPECT_UNWIND(push_macro_stack(other));
    EXPECT_STREQ(message_text, "[Cannot execute macro a negative number of times]");
    EXPECT_EQ(drain(), "a");
    Macro* empty = store_macro(nullptr, "empty", 0, nullptr);
    arg_count = 5;
    push_macro_stack(empty);
    EXPECT_EQ(mac_getc(), -1); // an empty macro gives no keys however often it repeats
    EXPECT_FALSE(macro_running());
}

TEST_F(MacroRuntime, ReplacingTheKeysOfARunningMacro) {
    Macro* m = store_macro(nullptr, "m", 4, bytes("abcd"));
    arg_count = 2;
    push_macro_stack(m);
    EXPECT_EQ(mac_getc(), 'a');
    EXPECT_EQ(mac_getc(), 'b');
    EXPECT_EQ(mac_getc(), 'c');
    // Redefined from inside itself: the rest of this repetition is past the new end.
    EXPECT_EQ(store_macro(m, "ignored", 1, bytes("z")), m);
    EXPECT_STREQ(m->name, "m");
    EXPECT_EQ(drain(), "z");
}

TEST_F(MacroRuntime, ListOrderAndWhatCountsAsAChange) {
    Macro* a = store_macro(nullptr, "a", 1, bytes("1"));
    EXPECT_TRUE(macros_changed);
    macros_changed = false;
    start_up_file_depth = 1;
    Macro* b = store_macro(nullptr, "b", 1, bytes("2"));
    store_macro(a, "a", 1, bytes("3"));
    EXPECT_FALSE(macros_changed); // start-up files define macros without making them unsaved
    std::vector<const Macro*> order;
    for (const Macro* m = macro_list; m; m = m->next)
        order.push_back(m);
    EXPECT_EQ(order, (std::vector<const Macro*>{&keyboard_macro, a, b}));
}

TEST_F(MacroRuntime, RecordingCutsOffTheSequenceNowStarting) {
    macro_defining = true;
    restart_recording();
    for (char c : std::string("ab\x18")) { // a, b and the ^X of ^X )
        record_key(c);
        cut_recording();
    }
    record_key(')');
    EXPECT_EQ(std::string(keyboard_macro.body, keyboard_macro.body + keyboard_macro.length),
              "ab");
    for (int i = 0; i < 40; i++) // growth keeps the recorded keys
        record_key('k');
    cut_recording();
    EXPECT_EQ(keyboard_macro.length, 43);
    EXPECT_EQ(std::string(keyboard_macro.body, keyboard_macro.body + 4), "ab\x18)");
}

} // namespace
