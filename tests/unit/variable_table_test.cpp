// The variable table must stay sorted (lookups walk it by first letter) and keep its 77 rows
// (the editor's 53, huge-files, long-lines, max-lines, mouse, sync-idle, undo-limit, utf-8, visit-in-place,
// wrap-long-lines
// and the 15 of colour); lookups by name and the printed forms that
// print, insert-variable and ifvar show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/loop_state.h"
#include "base/unwind.h"
#include "display/message.h"
#include "extension/variables.h"

namespace {

TEST(VariableTable, HoldsEveryVariableInByteOrder) {
    ASSERT_EQ(variable_count, 77);
    EXPECT_EQ(variable_table[variable_count].name, nullptr);
    EXPECT_EQ(variable_names[variable_count], nullptr);
    for (int i = 1; i < variable_count; i++)
        EXPECT_LT(std::strcmp(variable_table[i - 1].name, variable_table[i].name), 0)
            << variable_table[i].name;
    for (int i = 0; i < variable_count; i++)
        EXPECT_STREQ(variable_names[i], variable_table[i].name);
}

TEST(VariableTable, LetterIndexPointsAtEachLettersFirstVariable) {
    for (int letter = 0; letter < 27; letter++) {
        const int first = variable_letter_index[letter];
        const char c = static_cast<char>('a' + letter);
        int expected = -1;
        for (int i = variable_count - 1; i >= 0; i--)
            if (variable_table[i].name[0] == c) expected = i;
        EXPECT_EQ(first, expected) << c;
    }
}

TEST(VariableTable, RowsPointAtTheirStorage) {
    for (int i = 0; i < variable_count; i++) {
        const Variable& v = variable_table[i];
        int type = v.type & VAR_TYPE_MASK;
        if (type == VAR_TEXT || type == VAR_FILE_NAME)
            EXPECT_LT(std::strlen(static_cast<const char*>(v.value)), static_cast<size_t>(v.size))
                << v.name;
        else
            EXPECT_EQ(v.size, 4) << v.name;
    }
    EXPECT_EQ(tab_width, 8);
    EXPECT_STREQ(tmp_file_pathname, "/var/tmp");
    EXPECT_EQ(std::strlen(error_format_string), 118u);
}

// The printed form, or the message of the abort.
std::string looked_up(const char* name, std::size_t size = 128) {
    char buf[128] = "stale";
    try {
        lookup_variable(name, buf, size);
        return buf;
    } catch (const Unwind& u) {
        show_unwind(u);
        return std::string("abort: ") + message_text;
    }
}

TEST(LookupVariable, ExactNamesAndUniquePrefixes) {
    const struct {
        const char* name;
        const char* result;
    } cases[] = {
        {"right", "78"},
        {"right-margin", "78"},
        {"scroll-bar", "off"}, // exact, although scroll-step and scroll-width follow
        {"shell", "/bin/sh"},  // exact, although shell-flags follows
        {"scroll", "abort: [\"scroll\" ambiguous]"},
        {"Tab-width", "abort: [variable \"Tab-width\" unknown]"}, // no case folding
        {"tab-widths", "abort: [variable \"tab-widths\" unknown]"},
        {"zebra", "abort: [variable \"zebra\" unknown]"}, // a letter without variables
        {"{", "abort: [variable \"{\" unknown]"},
        {"", "abort: [variable \"\" unknown]"},
        {"abort-char", "^G"},
        {"search-exit-char", "^M"},
        {"tarn-f", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looked_up(c.name), c.result) << c.name;
}

TEST(LookupVariable, GivesTheVariableAndCutsToTheBuffer) {
    char buf[8];
    const Variable* v = lookup_variable("mode-line", buf, sizeof buf);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->name, "mode-line");
    EXPECT_STREQ(buf, "%[Tarn%");
}

TEST(FormatVariable, PrintsByType) {
    char buf[16];
    Variable* margin = lookup_variable("c-argument", buf, sizeof buf);
    EXPECT_STREQ(buf, "-1");
    const int saved = c_argument_indentation;
    c_argument_indentation = 12;
    format_variable(margin, buf, sizeof buf);
    EXPECT_STREQ(buf, "12");
    c_argument_indentation = saved;
}

// A key variable set from a start-up file line: the key is read with its '^' and '\\'
// escapes, and a line that ends before any key leaves the variable as it was.
TEST(SetVariable, KeyFromAStartUpLine) {
    char printed[8];
    Variable* v = lookup_variable("abort-char", printed, sizeof printed);
    const std::int32_t saved = abort_char;
    const struct {
        const char* line;
        int value; // -1: refused
    } cases[] = {{"^C\n", 3}, {"\\^\n", '^'}, {"x\n", 'x'}, {"\n", -1}};
    for (const auto& c : cases) {
        abort_char = 7;
        start_up_file_depth = 1;
        pending_input_string = c.line;
        bool aborted = false;
        try {
            set_variable(v, ": set abort-char ");
        } catch (const Unwind& u) {
        show_unwind(u);
            aborted = true;
        }
        start_up_file_depth = 0;
        pending_input_string = nullptr;
        EXPECT_EQ(aborted, c.value < 0) << c.line;
        EXPECT_EQ(abort_char, c.value < 0 ? 7 : c.value) << c.line;
        if (aborted) {
            EXPECT_STREQ(message_text, "[no key for abort-char]");
        }
    }
    abort_char = saved;
}

} // namespace
