// Redisplay on a 50 x 200 screen of the virtual terminal: a full repaint after the screen was
// cleared, and the pass after one character was typed in the middle of the window (and the
// pass after it was deleted again, so every iteration starts from the same text). Each runs on
// a screen of ASCII with the utf-8 mode off and on, of accented letters and of CJK ideographs
// (two columns each) and of clusters (Thai, Devanagari and letters with combining marks: one
// cell holding several code points) with the mode on, so the cost of drawing by characters shows
// beside the plain one. Then the cost of one forward-character step at the start, the middle
// and the end of a line of 4,000 pieces of clusters: it stays flat, with no scan from the
// line's start.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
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

constexpr int ROWS = 50;
constexpr int COLS = 200;
constexpr int LINES = 200;

enum Text { ASCII_OFF, ASCII_ON, ACCENTED, CJK, CLUSTERS };
constexpr const char* accented[] = {"\u00e9", "\u00e0", "\u00f1", "\u00fc", "\u00e7", "\u00f8", "\u0151", "\u017e"};
constexpr const char* cjk[] = {"\u6f22", "\u5b57", "\u65e5", "\u672c", "\u8a9e", "\u6587"};
// Thai with tone marks, Devanagari with vowel signs and a conjunct (क् and ष join in one
// cluster of two columns), Hebrew with points, and Latin letters with one and two combining
// marks; the others take one column each.
constexpr const char* clusters[] = {"\u0e1b\u0e48", "\u0e21\u0e49", "\u0e32", "\u0915\u094d", "\u0937",
                                    "\u05e9\u05b8\u05c1", "e\u0301", "e\u0302\u0323"};

// About 160 columns a line: letters, accented letters or ideographs.
std::string line_text(Text kind, int i) {
    std::string text = "line " + std::to_string(i) + ": ";
    for (int k = 0; k < (kind == CJK ? 75 : 150); k++) {
        if (kind == ACCENTED) text += accented[(i + k) % 8];
        else if (kind == CJK) text += cjk[(i + k) % 6];
        else if (kind == CLUSTERS) text += clusters[(i + k) % 8];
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

// One ^F in a line of 4,000 pieces of one or more clusters (the pieces above, in turn), at the
// start of piece k.
void BM_ForwardOverClusters(benchmark::State& state) {
    make_editor(CLUSTERS);
    std::string line;
    for (int k = 0; k < 4000; k++) line += clusters[k % 8];
    current_buffer->point_char = 0;
    insert_string(line.c_str());
    int at = 0;
    for (int k = 0; k < state.range(0); k++) at += static_cast<int>(std::strlen(clusters[k % 8]));
    for (auto _ : state) {
        current_buffer->point_char = at;
        forward_chars(1);
        benchmark::DoNotOptimize(current_buffer->point_char);
    }
}

// 0 ASCII with the mode off, 1 ASCII with it on, 2 accented letters, 3 CJK, 4 clusters.
BENCHMARK(BM_FullRepaint)->DenseRange(ASCII_OFF, CLUSTERS);
BENCHMARK(BM_OneCharacterChange)->DenseRange(ASCII_OFF, CLUSTERS);
// At the same kind of cluster each time (the pieces repeat every 8).
BENCHMARK(BM_ForwardOverClusters)->Arg(0)->Arg(2000)->Arg(3992);

} // namespace

BENCHMARK_MAIN();
