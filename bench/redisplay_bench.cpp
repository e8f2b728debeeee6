// Redisplay on a 50 x 200 screen of the virtual terminal: a full repaint after the screen was
// cleared, and the pass after one character was typed in the middle of the window (and the
// pass after it was deleted again, so every iteration starts from the same text).
#include <benchmark/benchmark.h>

#include <string>

#include "console/terminal.h"
#include "console/virtual_terminal.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

constexpr int ROWS = 50;
constexpr int COLS = 200;
constexpr int LINES = 200;

void make_editor() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    virtual_terminal_reset(ROWS, COLS);
    line_store_init();
    make_screen();
    make_first_window();
    Buffer* b = buffer_new();
    set_current_buffer(b);
    Line* line = b->first;
    for (int i = 0; i < LINES; i++) {
        std::string text = "line " + std::to_string(i) + ": ";
        for (int k = 0; k < 150; k++) text += static_cast<char>('a' + (i + k) % 26);
        if (i > 0) line = line_insert_after(b, line);
        line->addr = line_store(text.c_str());
    }
    linebuf_reload();
    window_show_buffer(current_window, b);
    move_to(lines_forward(b->first, ROWS / 2), 40);
    redisplay();
}

void BM_FullRepaint(benchmark::State& state) {
    make_editor();
    long bytes = vterm.counts[Count::bytes];
    for (auto _ : state) {
        clear_screen_image(true);
        redisplay();
    }
    state.counters["bytes/pass"] = benchmark::Counter(
        static_cast<double>(vterm.counts[Count::bytes] - bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint);

void BM_OneCharacterChange(benchmark::State& state) {
    make_editor();
    long bytes = vterm.counts[Count::bytes];
    for (auto _ : state) {
        insert_chars('x', 1);
        redisplay();
        delete_chars(-1, 1, false);
        redisplay();
    }
    state.counters["bytes/pass"] = benchmark::Counter(
        static_cast<double>(vterm.counts[Count::bytes] - bytes) / 2, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneCharacterChange);

} // namespace

BENCHMARK_MAIN();
