// The interrupt question: the terminal's own yes-or-no box answers it where the terminal has
// one; otherwise it is asked on the message line. A yes takes the crash path, which keeps the
// modified buffer; a no goes on editing.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

const char* const QUESTION = "Fatal interrupt encountered. Abort?";

RunOptions with_box(const std::string& answer) {
    RunOptions o;
    o.args = {"a.txt"};
    o.files = {{"a.txt", "\n"}};
    if (!answer.empty()) o.env = {{"TARN_HEADLESS_BOX", answer}};
    return o;
}

bool screen_shows(const RunResult& r, const std::string& text) {
    for (const std::string& row : r.screen)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

TEST(Interrupt, TheBoxAnswersWhereThereIsOneElseTheMessageLineAsks) {
    const struct {
        const char* box; // "": the terminal has no box
        const char* keys;
        bool crashed;
    } cases[] = {
        {"", "ab{interrupt}nc", false}, {"", "ab{interrupt}y", true},
        {"n", "ab{interrupt}c", false}, {"y", "ab{interrupt}c", true},
        // a special key whose second code is a letter answers nothing (Alt+2 is 255 'y')
        {"", "ab{interrupt}{#121}{#110}nc", false}, {"", "ab{interrupt}{#110}y", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("box \"") + c.box + "\", keys " + c.keys);
        const RunResult r = run_tarn(c.keys, with_box(c.box));
        EXPECT_EQ(r.exit_status, 0) << r.output;
        const bool boxed = r.output.find(std::string("yes-no box: ") + QUESTION) != std::string::npos;
        EXPECT_EQ(boxed, c.box[0] != '\0') << r.output;
        // The crash path ends the process at once: no state is dumped, not even the screen
        // an ordinary exit leaves (its messages are the end-to-end tests').
        EXPECT_EQ(r.exhausted, !c.crashed);
        EXPECT_EQ(r.screen.empty(), c.crashed);
        if (!c.crashed) {
            EXPECT_EQ(r.buffer().text(), "abc\n");
        }
    }
}

TEST(Interrupt, TheMessageLineShowsTheQuestionOnlyWithoutABox) {
    EXPECT_EQ(run_tarn("ab{interrupt}", with_box("")).row(23), QUESTION);
    const RunResult boxed = run_tarn("ab{interrupt}", with_box("n"));
    EXPECT_FALSE(screen_shows(boxed, QUESTION));
}

} // namespace
