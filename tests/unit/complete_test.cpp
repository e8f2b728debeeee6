// Completion against a table as a start-up file line drives it: every terminating key counts
// as Return, unknown and ambiguous replies abort with the reply named, and the mode bits decide
// what a reply may be accepted as. Each abort must leave no prompt active and the asker's
// buffer current.
#include <gtest/gtest.h>

#include <string>

#include "base/loop_state.h"
#include "engine/keymap.h"
#include "minibuffer/complete.h"
#include "minibuffer/prompt.h"
#include "text_fixture.h"

namespace {

const char* const names[] = {"describe-command", "describe-key", "set", "set-mark", nullptr};

struct Outcome {
    int index;
    std::string aborted; // the abort's message, "" when the reply was accepted
};

Outcome complete_line(const char* line, int mode) {
    pending_input_string = line;
    start_up_file_depth = 1;
    Outcome out{-2, ""};
    out.aborted = text_fixture::unwind_message(
        [&] { out.index = complete_from_table(names, nullptr, ": ", mode); });
    start_up_file_depth = 0;
    pending_input_string = nullptr;
    return out;
}

TEST(CompleteFromTable, StartUpLine) {
    text_fixture::in_fresh_editor([] {
        build_default_keymaps(); // the reply's keys run through self-insert
        Buffer* asker = current_buffer;
        const struct {
            const char* line;
            int mode;
            int index;
            const char* aborted;
        } cases[] = {
            {"set x", 3, 2, ""},          // exact, although set-mark begins with it
            {"set-m\n", 3, 3, ""},        // the one name the reply begins
            {"SET-MARK ", 3, 3, ""},      // lower-cased with bit 1
            {"SET ", 2, -2, "[\"SET\" unknown]"},
            {"desc ", 3, -2, "[\"desc\" ambiguous]"},
            {"zz\t", 3, -2, "[\"zz\" unknown]"},
            {"?", 3, -2, "[invalid `?']"},
            {"2\n", 6, 1, ""},            // a number chooses with bit 4
            {"5\n", 6, -2, "[\"5\" unknown]"},
            {"newname\n", 14, -1, ""},    // a new name with bit 8
            {"\n", 19, -1, ""},           // an empty reply with bit 16
            {"\n", 3, -2, "[\"\" ambiguous]"},
        };
        for (const auto& c : cases) {
            Outcome o = complete_line(c.line, c.mode);
            EXPECT_EQ(o.aborted, c.aborted) << c.line;
            EXPECT_EQ(o.index, c.index) << c.line;
            EXPECT_FALSE(minibuffer_active) << c.line;
            EXPECT_EQ(current_buffer, asker) << c.line;
        }
        EXPECT_EQ(complete_line("fresh\n", 14).index, -1);
        EXPECT_STREQ(reply_text, "fresh");
    });
}

TEST(CompleteFromTable, RefusedWhilePromptIsActive) {
    text_fixture::in_fresh_editor([] {
        minibuffer_active = true;
        EXPECT_EQ(text_fixture::unwind_message([] { complete_from_table(names, nullptr, ": ", 3); }),
                  "");
        minibuffer_active = false;
    });
}

} // namespace
