// Redisplay on a 50 x 200 screen of the virtual terminal: a full repaint after the screen was
// cleared, and the pass after one character was typed in the middle of the window (and the
// pass after it was deleted again, so every iteration starts from the same text). Each runs on
// a screen of ASCII with the utf-8 mode off and on, of accented letters and of CJK ideographs
// (two columns each) with the mode on, so the cost of drawing by characters shows beside the
// plain one.
#include <benchmark/benchmark.h>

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
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

constexpr int ROWS = 50;
constexpr int COLS = 200;
constexpr int LINES = 200;

enum Text { ASCII_OFF, ASCII_ON, ACCENTED, CJK };
constexpr const char* accented[] = {"\u00e9", "\u00e0", "\u00f1", "\u00fc", "\u00e7", "\u00f8", "\u0151", "\u017e"};
constexpr const char* cjk[] = {"\u6f22", "\u5b57", "\u65e5", "\u672c", "\u8a9e", "\u6587"};

// About 160 columns a line: letters, accented letters or ideographs.
std::string line_text(Text kind, int i) {
    std::string text = "line " + std::to_string(i) + ": ";
    for (int k = 0; k < (kind == CJK ? 75 : 150); k++) {
        if (kind == ACCENTED) text += accented[(i + k) % 8];
        else if (kind == CJK) text += cjk[(i + k) % 6];
        else text += static_cast<char>('a' + (i + k) % 26);
    }
    return text;
}

void make_editor(Text kind) {
    static bool ready = false;
    if (!ready) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        virtual_terminal_reset(ROWS, COLS);
        line_store_init();
        make_screen();
        make_first_window();
        ready = true;
    }
    utf_8 = kind != ASCII_OFF;
    Buffer* b = buffer_new();
    set_current_buffer(b);
    Line* line = b->first;
    for (int i = 0; i < LINES; i++) {
        if (i > 0) line = line_insert_after(b, line);
        line->addr = line_store(line_text(kind, i).c_str());
    }
    linebuf_reload();
    window_show_buffer(current_window, b);
    move_to(lines_forward(b->first, ROWS / 2), 0);
    b->point_char = char_start(linebuf, 40);
    clear_screen_image(true);
    redisplay();
}

void BM_FullRepaint(benchmark::State& state) {
    make_editor(static_cast<Text>(state.range(0)));
    long bytes = vterm.counts[Count::bytes];
    for (auto _ : state) {
        clear_screen_image(true);
        redisplay();
    }
    state.counters["bytes/pass"] = benchmark::Counter(
        static_cast<double>(vterm.counts[Count::bytes] - bytes), benchmark::Counter::kAvgIterations);
}

void BM_OneCharacterChange(benchmark::State& state) {
    make_editor(static_cast<Text>(state.range(0)));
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

// 0 ASCII with the mode off, 1 ASCII with it on, 2 accented letters, 3 CJK.
BENCHMARK(BM_FullRepaint)->DenseRange(ASCII_OFF, CJK);
BENCHMARK(BM_OneCharacterChange)->DenseRange(ASCII_OFF, CJK);

} // namespace

BENCHMARK_MAIN();
