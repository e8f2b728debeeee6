// The places of a line's characters in rows of a width: where rows break (a glyph that would
// cross a row's end begins the next row, a tab or a form goes on across it, the line's end
// takes a row of its own when the last one is full), and that the look-ups from noted places
// in a long line give what a walk from its start gives, asked in any order.
#include <random>
#include <string>
#include <vector>

#include "base/cells.h"
#include "base/settings.h"
#include "store_fixture.h"
#include "text/line_places.h"

using namespace store_fixture;

namespace {

Line* stored_line(const std::string& text) {
    Line* line = line_insert_after(current_buffer, current_buffer->first);
    line->addr = line_store(text.c_str());
    return line;
}

TEST(LinePlaces, RowsBreakWhereTheirCharactersEnd) {
    struct Case {
        std::string text;
        int utf8, width;
        std::vector<int> starts; // the first character beginning on each row
        int end_row, end_column;
    };
    const std::vector<Case> cases = {
        {"abcdefghij", 0, 4, {0, 4, 8}, 2, 10},
        {"abcd", 0, 4, {0, 4}, 1, 4},                  // a full row: the end on a row of its own
        {"ab\tc", 0, 4, {0, 3, 3}, 2, 9},              // the tab covers columns 2 to 7
        {"a\x01" "bc", 0, 2, {0, 2, 3}, 2, 5},         // ^A is cut by the row's end
        {"abc\xe6\xbc\xa2" "d", 1, 4, {0, 3}, 1, 6},   // the ideograph begins the next row
        {"\xe6\xbc\xa2x", 1, 1, {0, 3, 3}, 3, 3},      // wider than a row: cut where it stands
        {"e\xcc\x81" "fgh", 1, 2, {0, 4}, 2, 4},       // a letter and its mark stay one
    };
    for (const Case& c : cases) {
        in_fresh_store([&c] {
            utf_8 = c.utf8;
            Line* line = stored_line(c.text);
            const TextPlace end = place_of_byte(line, c.width, static_cast<int>(c.text.size()));
            EXPECT_EQ(end.row, c.end_row) << c.text;
            EXPECT_EQ(end.column, c.end_column) << c.text;
            EXPECT_EQ(line_rows(line, c.width), c.end_row + 1) << c.text;
            for (int row = 0; row < static_cast<int>(c.starts.size()); row++) {
                int length;
                EXPECT_EQ(first_on_row(line, c.width, row, &length).byte, c.starts[static_cast<std::size_t>(row)])
                    << c.text << " row " << row;
            }
        });
    }
}

TEST(LinePlaces, ARowBeginsInsideACharacterCutByTheRowBefore) {
    in_fresh_store([] {
        Line* line = stored_line("ab\tcd");
        // Rows of 4: "ab" and two columns of the tab, then four columns of it, then "cd".
        const RowStart second = row_start(line, 4, 1);
        EXPECT_EQ(second.place.byte, 2);
        EXPECT_EQ(second.skip, 2);
        const RowStart third = row_start(line, 4, 2);
        EXPECT_EQ(third.place.byte, 3);
        EXPECT_EQ(third.skip, 0);
        // The character under a column, and past the row's last one, that one.
        EXPECT_EQ(place_at_row_column(line, 4, 0, 1).byte, 1);
        EXPECT_EQ(place_at_row_column(line, 4, 2, 1).byte, 4);
        EXPECT_EQ(place_at_row_column(line, 4, 2, 3).byte, 5); // the line's end
        EXPECT_EQ(place_at_row_column(line, 0, 0, 5).byte, 2); // one row: the tab under column 5
    });
}

// A long text of every kind of character, asked about in a random order, with and without rows.
TEST(LinePlaces, LookUpsInALongLineAgreeWithAWalk) {
    in_fresh_store([] {
        utf_8 = 1;
        std::string text;
        const char* pieces[] = {"word ", "\t", "\x01", "\xe6\xbc\xa2", "e\xcc\x81", "\xff", "x"};
        std::mt19937 random(7);
        while (text.size() < 20000) text += pieces[random() % 7];
        Line* line = stored_line(text);
        for (int width : {0, 37}) {
            std::vector<TextPlace> walked;
            RowWalk w{text.c_str(), width, TextPlace{}};
            w.settle();
            do walked.push_back(w.here);
            while (w.advance());
            for (int k = 0; k < 2000; k++) {
                const TextPlace& want = walked[random() % walked.size()];
                const TextPlace got = place_of_byte(line, width, want.byte);
                EXPECT_EQ(got.byte, want.byte);
                EXPECT_EQ(got.column, want.column) << want.byte;
                EXPECT_EQ(got.row, want.row) << want.byte;
                if (width > 0) {
                    const TextPlace under = place_at_row_column(line, width, want.row, want.column - want.row_start);
                    EXPECT_EQ(under.byte, want.byte) << want.byte;
                }
            }
            EXPECT_EQ(line_rows(line, width), walked.back().row + 1);
        }
    });
}

} // namespace
