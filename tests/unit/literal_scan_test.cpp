// The forward search's literal scan must find exactly what the matcher finds line by line:
// every pattern of the table is searched both ways over a buffer whose texts lie in and out of
// order, across a block boundary, with stored texts between them that no line holds.
#include "base/chars.h"
#include "base/settings.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> texts = {
    "alpha",
    "beta needle",
    "NEEDLE up",
    "xay",
    "neeedle",
    "-X- and -x-",
    "a.b*[c] here",
    "nene",
    "needle",
    "ab needle",
    "",
    "tail Needle x",
    "caf\xc3\xa9 \xc3\x89T\xc3\xa9",
};

// Lines 0 to 3 are stored in order with a text between 1 and 2 that holds every word looked
// for; the rest come in reverse order after a filler that ends the first block.
void fill_buffer() {
    std::vector<Line*> lines{current_buffer->first};
    for (std::size_t i = 1; i < texts.size(); ++i)
        lines.push_back(line_insert_after(current_buffer, lines.back()));
    auto store = [&](std::size_t i) { lines[i]->addr = line_store(texts[i].c_str()); };
    store(0);
    store(1);
    line_store("needle NEEDLE nene xay -x- a.b*[c] ab");
    store(2);
    store(3);
    line_store(std::string(JBUFSIZ - 200, 'n').c_str());
    for (std::size_t i = texts.size() - 1; i > 3; --i) {
        store(i);
        if (i == 7) line_store("needle in no line");
    }
    linebuf_reload();
}

std::string where(const Position* p) {
    if (p == nullptr) return "none";
    return std::to_string(line_count(current_buffer->first, p->line)) + "," +
           std::to_string(p->chr);
}

// The matcher alone: every line tried from point on, to the end of the buffer.
std::string matcher_alone(const char* pattern, int mode) {
    CompiledPattern p;
    compile_pattern(pattern, mode, p);
    linebuf_flush();
    Position from = point_position();
    for (Line* l = from.line; l != nullptr; l = line_next(l), from.chr = 0) {
        if (search_line(l, from.chr, 1, p, 1, -1)) {
            static Position found;
            found = {l, match_end_column};
            return where(&found);
        }
    }
    return "none";
}

TEST(LiteralScan, FindsWhatTheMatcherFinds) {
    text_fixture::in_fresh_editor([] {
        fill_buffer();
        struct Case {
            const char* pattern;
            int mode;
            bool fold;
        } cases[] = {
            {"needle", MODE_LITERAL, false},
            {"needle", MODE_LITERAL, true},
            {"NEEDLE", MODE_LITERAL, false},
            {"-x-", MODE_LITERAL, true},
            {"^needle", MODE_REGEX, false},
            {"needle$", MODE_REGEX, false},
            {"\\<needle\\>", MODE_REGEX, true},
            {"ne*dle", MODE_REGEX, false},
            {"a.b*[c]", MODE_LITERAL, false},
            {"a.b*[c]", MODE_REGEX, false},
            {"x\\{a\\|b\\}y", MODE_REGEX, false},
            {"\\(ne\\)\\1", MODE_REGEX, false},
            {"ab\\|xay", MODE_REGEX, false},
            {"in no line", MODE_LITERAL, false},
            {"[nN]eedle x", MODE_REGEX, true},
            {"e u", MODE_LITERAL, true},
            {"\xc3\xa9t\xc3\xa9", MODE_LITERAL, true},
            {"f\xc3\xa9 ", MODE_LITERAL, false},
        };
        const Position starts[] = {{nullptr, 0}, {nullptr, 3}, {nullptr, 1}};
        const int start_lines[] = {0, 1, 5};
        for (const Case& c : cases) {
            for (int utf8 : {0, 1}) {
                utf_8 = utf8;
                case_ignore_search = c.fold;
                for (int s = 0; s < 3; ++s) {
                    Line* line = lines_forward(current_buffer->first, start_lines[s]);
                    move_to(line, starts[s].chr);
                    const std::string alone = matcher_alone(c.pattern, c.mode);
                    move_to(line, starts[s].chr);
                    EXPECT_EQ(where(search_pattern(c.pattern, 1, c.mode)), alone)
                        << c.pattern << (c.fold ? " folded" : "") << (utf8 ? " utf-8" : "")
                        << " from line " << start_lines[s];
                }
            }
        }
    });
}

TEST(LiteralScan, PointLineIsSearchedAsEditedAndTheWrapStopsThere) {
    text_fixture::in_fresh_editor([] {
        fill_buffer();
        move_to(lines_forward(current_buffer->first, 3), 0);
        std::strcpy(linebuf, "xay with a pin");
        linebuf_dirty = true;
        move_to(lines_forward(current_buffer->first, 3), 0);
        EXPECT_EQ(where(search_pattern("pin", 1, MODE_LITERAL)), "3,14");
        move_to(lines_forward(current_buffer->first, 3), 1);
        EXPECT_EQ(where(search_pattern("xay", 1, MODE_LITERAL)), "none");
        wrap_search = 1;
        wrap_allowed = true;
        EXPECT_EQ(where(search_pattern("xay", 1, MODE_LITERAL)),
                  "none"); // its start is not searched again
        EXPECT_EQ(where(search_pattern("alpha", 1, MODE_LITERAL)), "0,5");
    });
}

} // namespace
