// What a key costs in a long line against a short one, redisplay included, on a 24 x 80 screen
// of the virtual terminal: a character typed at the line's end and in its middle (every 100 keys
// they are deleted again, untimed, so the line stays what it was), "e" with the utf-8 mode off and on and "é"
// with it on; and one ^F, one ^B, and a ^E with a ^A after it. Each runs with the line scrolled
// sideways and wrapped (wrap-long-lines). The line is ASCII: short, a screenful when wrapped,
// and 10 MB; the same figures for the last two mean no step walks the line from its start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "base/settings.h"
#include "base/utf8.h"
#include "console/terminal.h"
#include "console/virtual_terminal.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "editing/motion.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

constexpr int SHORT_LINE = 60;
// As much as the window shows wrapped: what a key costs on a screen of rows of the line.
constexpr int SCREENFUL = 1700;
// A minified file's one line.
constexpr int LONG_LINE = 10 * 1000 * 1000;

enum Typed { E_OFF, E_ON, E_ACUTE };
enum Place { AT_END, IN_MIDDLE };

// A buffer of three lines, the middle one of length bytes, point on it at `at` (-1: its end).
void make_editor(int length, bool utf8, bool wrap, int at) {
    static bool ready = false;
    if (!ready) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        virtual_terminal_reset(24, 80);
        line_store_init();
        make_screen();
        make_first_window();
        ready = true;
    }
    utf_8 = utf8;
    wrap_long_lines = wrap;
    std::string text;
    for (int k = 0; k < length; k++) text += k % 8 == 7 ? ' ' : static_cast<char>('a' + k % 26);
    Buffer* b = buffer_new();
    set_current_buffer(b);
    Line* line = line_insert_after(b, b->first);
    line->addr = line_store(text.c_str());
    line_insert_after(b, line)->addr = line_store("after");
    linebuf_reload();
    window_show_buffer(current_window, b);
    move_to(line, at < 0 ? length : at);
    clear_screen_image(true);
    redisplay();
}

// Arguments: the line's length, what is typed, where, and whether lines wrap.
void BM_TypeAKey(benchmark::State& state) {
    const auto typed = static_cast<Typed>(state.range(1));
    const int length = static_cast<int>(state.range(0));
    make_editor(length, typed != E_OFF, state.range(3) != 0, state.range(2) == AT_END ? -1 : length / 2);
    const char* key = typed == E_ACUTE ? "\u00e9" : "e";
    int keys = 0;
    for (auto _ : state) {
        insert_char_bytes(key, 1);
        redisplay();
        if (++keys == 100) {
            state.PauseTiming();
            delete_chars(-1, keys, false);
            redisplay();
            keys = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Arguments: the line's length, the motion (0 ^F, 1 ^B, 2 ^E then ^A), whether lines wrap.
// ^F and ^B go on through the whole line, turning at its ends.
void BM_MoveInTheLine(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const int motion = static_cast<int>(state.range(1));
    make_editor(length, true, state.range(2) != 0, motion == 1 ? -1 : 0);
    Buffer* b = current_buffer;
    for (auto _ : state) {
        if (motion == 0) {
            if (b->point_char == length) b->point_char = 0;
            forward_chars(1);
        } else if (motion == 1) {
            if (b->point_char == 0) b->point_char = length;
            backward_chars(1);
        } else {
            b->point_char = b->point_char == 0 ? length : 0;
        }
        redisplay();
    }
    state.SetItemsProcessed(state.iterations());
}

void type_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"length", "typed", "place", "wrap"});
    for (int wrap : {0, 1})
        for (int place : {AT_END, IN_MIDDLE})
            for (int typed : {E_OFF, E_ON, E_ACUTE})
                for (int length : {SHORT_LINE, SCREENFUL, LONG_LINE}) b->Args({length, typed, place, wrap});
}

void move_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"length", "motion", "wrap"});
    for (int wrap : {0, 1})
        for (int motion : {0, 1, 2})
            for (int length : {SHORT_LINE, SCREENFUL, LONG_LINE}) b->Args({length, motion, wrap});
}

BENCHMARK(BM_TypeAKey)->Apply(type_args);
BENCHMARK(BM_MoveInTheLine)->Apply(move_args);

} // namespace

BENCHMARK_MAIN();
