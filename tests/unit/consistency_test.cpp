// The consistency check that the headless editor runs after every command: each kind of broken
// line list it exists to catch makes it abort, naming what it found.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "display/consistency.h"
#include "text/line_store.h"
#include "text_fixture.h"

namespace {

using namespace text_fixture;

TEST(ConsistencyCheck, BrokenLineListsAbortNamingTheFault) {
    const struct {
        std::function<void()> breakage;
        const char* report;
    } cases[] = {
        {[] {}, nullptr},
        {[] { line_set_prev(line_n(3), line_n(1)); }, "does not lead back"},
        {[] { current_buffer->last = line_n(2); }, "the last line has a line after it"},
        {[] { line_n(2)->next_link = UINT32_MAX; }, "a line's link leads outside the records"},
        {[] { line_n(2)->addr = 0; }, "a line is a free record"},
        {[] { line_n(2)->addr = store_next + 1; }, "a line's text lies outside the store and every visited file"},
        {[] { line_n(2)->addr = FILE_TEXT | 12; }, "a line's text lies outside the store and every visited file"},
        {[] { current_buffer->point_line = line_alloc(); }, "point is not on a line of the buffer"},
        {[] { mark_new(line_alloc(), 0); }, "a mark is not on a line of the buffer"},
        {[] { current_buffer->point_char = 4; }, "point is outside its line"},
        {[] {
             Line* l = line_alloc();
             lines_release(l);
             l->addr = 1;
         },
         "a free line has a text"},
        {[] {
             Line* l = line_alloc();
             lines_release(l);
             l->next_link = line_link(l);
         },
         "the released lines form a loop"},
    };
    char dir[] = "/tmp/tarn-check-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    for (const auto& c : cases) {
        auto run = [&] {
            start_editor(dir);
            set_text({"one", "two", "three"});
            c.breakage();
            check_consistency();
            line_store_close(false);
        };
        // Each run is a child process of its own, with a fresh store in the directory.
        if (c.report) EXPECT_DEATH(run(), c.report);
        else EXPECT_EXIT((run(), std::_Exit(0)), testing::ExitedWithCode(0), "");
    }
    std::filesystem::remove_all(dir);
}

} // namespace
