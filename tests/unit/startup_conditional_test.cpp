// The words an if line of a start-up file hands to its program: quoting and escapes decide
// what one argument is, since no shell ever reads the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unwind.h"
#include "display/message.h"
#include "expect_unwind.h"
#include "extension/startup_conditional.h"

namespace {

TEST(IfWords, QuotesAndBackslashesMakeTheArguments) {
    const struct {
        const char* command;
        // Quoted text joins what touches it, so a"b c"d is the one word "ab cd", and a bare ''
        // still counts as an empty word. Single quotes keep backslashes as they are.
        std::vector<std::string> words;
    } cases[] = {
        {"  test  -n\tx ", {"test", "-n", "x"}},
        {"echo a\"b c\"d", {"echo", "ab cd"}},
        {"echo 'a\\b \"c'", {"echo", "a\\b \"c"}},
        {"echo \"a\\\"b\\\\\" ''", {"echo", "a\"b\\", ""}},
        {"echo a\\ b \\'", {"echo", "a b", "'"}},
        {"echo $HOME;rm", {"echo", "$HOME;rm"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        IfWords w;
        split_if_words(c.command, w);
        // The range stops at count because building a std::string from the closing null pointer is
        // undefined.
        std::vector<std::string> words(w.argv.begin(), w.argv.begin() + w.count);
        EXPECT_EQ(words, c.words) << c.command;
        // A null pointer follows the last word, as the exec functions require of an argument list;
        // for an empty command it is argv[0].
        EXPECT_EQ(w.argv[w.count], nullptr) << c.command;
    }
}

TEST(IfWords, MalformedCommandsAbort) {
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"echo \"ab", "Unpaired quote in IF command"},
        {"echo 'ab", "Unpaired quote in IF command"},
        {"echo ab\\", "Misplaced \\ in IF command"},
        {"echo \"ab\\", "Misplaced \\ in IF command"},
        {"a 1 2 3 4 5 6 7 8 9 10 11", "Too many args for IF shell command"},
    };
    for (const auto& c : cases) {
        // Neighbouring cases expect the same text, so a message left from the one before could
        // hide a missing one.
        message_text[0] = '\0';
        IfWords w;
        EXPECT_UNWIND(split_if_words(c.command, w)) << c.command;
        EXPECT_STREQ(message_text, c.message) << c.command;
    }
    // "a" and ten numbers make eleven words, exactly the limit; the twelve in the last case above
    // abort.
    IfWords eleven;
    split_if_words("a 1 2 3 4 5 6 7 8 9 10", eleven);
    EXPECT_EQ(eleven.count, IF_MAX_WORDS);
}

} // namespace
