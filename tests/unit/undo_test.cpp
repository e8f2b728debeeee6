// Undo and redo against the text itself: random edit sequences over the editing commands,
// each taken back to the first byte and put back again, and what the records cost.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "command/commands.h"
#include "engine/loop.h"
#include "files/visit.h"
#include "text/undo.h"
#include "text/undo_history.h"
#include "text_fixture.h"

namespace {

using namespace text_fixture;

std::string buffer_text() {
    linebuf_flush();
    std::string out;
    for (Line* l = current_buffer->first; l; l = line_next(l)) {
        out += line_text(l);
        if (line_next(l)) out += '\n';
    }
    return out;
}

// Every mark and point on a line of the buffer, within the line.
void expect_places_valid() {
    Buffer* b = current_buffer;
    auto valid = [&](const Line* line, int chr) {
        for (Line* l = b->first; l; l = line_next(l))
            if (l == line) return chr >= 0 && chr <= line_length(l);
        return false;
    };
    EXPECT_TRUE(valid(b->point_line, b->point_char));
    for (Mark* m = b->marks; m; m = m->next)
        EXPECT_TRUE(valid(m->line, m->chr));
}

struct Step {
    const char* command;
    int max_count;
};

// Motions put point anywhere; the rest change text in every way the commands can.
const Step steps[] = {
    {"self-insert", 3},
    {"self-insert", 1},
    {"newline", 2},
    {"newline-and-backup", 2},
    {"newline-and-indent", 1},
    {"handle-tab", 2},
    {"delete-next-character", 4},
    {"delete-previous-character", 4},
    {"delete-white-space", 1},
    {"delete-blank-lines", 1},
    {"kill-to-end-of-line", 3},
    {"kill-next-word", 2},
    {"kill-previous-word", 2},
    {"kill-region", 1},
    {"copy-region", 1},
    {"yank", 2},
    {"yank-pop", 1},
    {"transpose-characters", 1},
    {"transpose-lines", 1},
    {"case-word-upper", 2},
    {"case-word-capitalize", 1},
    {"case-region-lower", 1},
    {"case-region-upper", 1},
    {"fill-paragraph", 1},
    {"shift-region-right", 1},
    {"shift-region-left", 1},
    {"set-mark", 1},
    {"forward-character", 9},
    {"backward-character", 9},
    {"next-line", 3},
    {"previous-line", 3},
    {"end-of-line", 1},
    {"beginning-of-line", 1},
    {"forward-word", 2},
    {"beginning-of-file", 1},
    {"end-of-file", 1},
};

const char* const words[] = {"a", "bb", "the", "Word", "  ", "\t", "x.", "(q)", ""};

std::string random_text(std::mt19937& rng) {
    std::string text;
    const int lines = static_cast<int>(rng() % 7);
    for (int i = 0; i < lines; ++i) {
        const int n = static_cast<int>(rng() % 5);
        for (int k = 0; k < n; ++k)
            text += words[rng() % std::size(words)] + std::string(" ");
        if (i + 1 < lines) text += '\n';
    }
    return text;
}

void load(const std::string& text) {
    buffer_erase(current_buffer);
    const std::string path = temp_dir + "/load.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    read_file(path.c_str(), true);
    to_first_line();
    undo_forget(current_buffer);
    clear_modified();
}

// One command as the command loop runs it: its own change group, an abort ending it.
// Gives true for an erase, which leaves the buffer unmodified whatever it held before.
bool run_step(std::mt19937& rng, const std::string& insert_path) {
    last_cmd = this_cmd;
    this_cmd = CMD_OTHER;
    reset_argument();
    undo_boundary();
    const int pick = static_cast<int>(rng() % (std::size(steps) + 2));
    try {
        if (pick == static_cast<int>(std::size(steps))) {
            read_file(insert_path.c_str(), true);
        } else if (pick == static_cast<int>(std::size(steps)) + 1) {
            if (rng() % 4 != 0) return false;
            buffer_erase(current_buffer);
            return true;
        } else {
            const Step& s = steps[pick];
            arg_count = 1 + static_cast<int>(rng() % s.max_count);
            if (arg_count > 1) arg_kind = ARG_DIGITS;
            last_key = "ab )\n"[rng() % 4];
            ExecCmd(command_named(s.command));
        }
    } catch (const Unwind& u) {
        if (u.level == UnwindLevel::reload) linebuf_reload();
    }
    return false;
}

TEST(Undo, RandomEditsUndoToTheOriginalAndRedoToTheEnd) {
    in_fresh_editor([] {
        std::mt19937 rng(20261224);
        const std::string insert_path = temp_dir + "/insert.txt";
        FILE* f = std::fopen(insert_path.c_str(), "w");
        std::fputs("inserted\nfile\n", f);
        std::fclose(f);
        int changed = 0; // the sequences must really edit, or they prove nothing
        for (int sequence = 0; sequence < 2000; ++sequence) {
            const std::string original = random_text(rng);
            load(original);
            current_buffer->minor_modes = rng() % 3 == 0 ? MINOR_OVERWRITE : 0;
            const int length = 1 + static_cast<int>(rng() % 25);
            bool erased = false;
            for (int i = 0; i < length; ++i)
                erased = run_step(rng, insert_path) || erased;
            const std::string final_text = buffer_text();
            changed += final_text != original;
            const bool final_modified = current_buffer->modified;
            expect_places_valid();
            while (undo_groups(false, 1) > 0)
                expect_places_valid();
            ASSERT_EQ(buffer_text(), original) << "sequence " << sequence;
            ASSERT_FALSE(current_buffer->modified) << "sequence " << sequence;
            while (undo_groups(true, 1) > 0)
                expect_places_valid();
            ASSERT_EQ(buffer_text(), final_text) << "sequence " << sequence;
            if (!erased) {
                ASSERT_EQ(current_buffer->modified, final_modified) << sequence;
            }
        }
        EXPECT_GT(changed, 1600);
    });
}

TEST(Undo, RecordsTakeAFewWordsPerChangedLineAndNoText) {
    in_fresh_editor([] {
        Buffer* b = current_buffer;
        const DiskAddress empty = line_store("");
        Line* last = b->first;
        for (int i = 1; i < 1000; ++i)
            (last = line_insert_after(b, last))->addr = empty;
        undo_forget(b);
        // A thousand lines coming in are one record of two words.
        undo_boundary();
        Line* at = lines_forward(b->first, 500);
        for (int i = 0; i < 1000; ++i)
            (at = line_insert_after(b, at))->addr = empty;
        EXPECT_EQ(undo_records(b), 1u);
        EXPECT_EQ(undo_words(b), 2u);
        // A thousand lines changed: two words each, however long their text.
        undo_boundary();
        const DiskAddress text = line_store(std::string(5000, 'x').c_str());
        for (Line* l = b->first; l; l = line_next(l))
            line_set_text(b, l, text);
        EXPECT_EQ(undo_words(b), 2u + 2u * 2000u);
        // Lines taken out keep one word each.
        undo_boundary();
        lines_release(lines_unlink(b, line_next(b->first), b->last));
        EXPECT_EQ(undo_words(b), 2u + 2u * 2000u + 1999u + 2u);
        EXPECT_EQ(undo_groups(false, 3), 3);
        EXPECT_EQ(line_count(b->first, nullptr), 1000);
    });
}

// Point's index is found while the editor waits for a key, a stretch at a time; stopped, the
// walk leaves what was known as it was, and what it found serves the next change's record.
TEST(Undo, PointsIndexIsFoundWhileWaitingForAKey) {
    in_fresh_editor([] {
        Buffer* b = current_buffer;
        const DiskAddress empty = line_store("");
        Line* last = b->first;
        for (int i = 1; i < 200000; ++i)
            (last = line_insert_after(b, last))->addr = empty;
        undo_forget(b);
        undo_boundary();
        b->point_line = lines_forward(b->first, 150000);
        undo_index_point(b, [] { return false; });
        EXPECT_EQ(b->undo->cache_line, b->first) << "stopped at once";
        undo_index_point(b, [] { return true; });
        EXPECT_EQ(b->undo->cache_line, b->point_line);
        EXPECT_EQ(b->undo->cache_index, 150000u);
        line_set_text(b, b->point_line, line_store("changed"));
        EXPECT_EQ(undo_groups(false, 1), 1);
        EXPECT_EQ(line_text(lines_forward(b->first, 150000))[0], '\0');
    });
}

TEST(Undo, AHistoryThatNoLongerFitsTheTextIsDroppedNotApplied) {
    in_fresh_editor([] {
        set_text({"a", "b", "c", "d"});
        Buffer* b = current_buffer;
        undo_forget(b);
        undo_boundary();
        line_insert_after(b, b->last)->addr = line_store("e");
        // Lines taken out behind the history's back: its record names a line no longer there.
        Line* gone = line_next(b->first);
        Line* gone_last = line_prev(b->last);
        line_set_next(b->first, b->last);
        line_set_prev(b->last, b->first);
        lines_release(gone, gone_last);
        EXPECT_EQ(unwind_message([] { undo_groups(false, 1); }), "[Undo information lost]");
        EXPECT_EQ(undo_records(b), 0u);
        EXPECT_EQ(buffer_text(), "a\ne");
    });
}

} // namespace
