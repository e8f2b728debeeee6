// What syntax colouring costs on a 24 x 80 virtual screen over a C file of a million lines:
// paging through it (down and up), a key typed in the middle of it (and a key that opens a block comment
// there), and going to its end right after it was read, each with `syntax-colouring` off
// (argument 0) and on (1). bytes/page is what the terminal is sent; "colour bytes/line" is the
// heap that colouring holds beyond the uncoloured editor, per line of the buffer.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "base/settings.h"
#include "command/commands.h"
#include "command/hooks.h"
#include "console/terminal.h"
#include "console/virtual_terminal.h"
#include "display/colouring.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/window.h"
#include "editing/delete.h"
#include "editing/insert.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

constexpr int LINES = 1000000;

// Twenty lines of ordinary C, over and over: comments of both kinds, strings, a directive.
const char* const block[] = {
    "/*", " * Adds the counts of one bucket.", " */", "static int add_bucket(struct table *t, int i)",
    "{", "    int sum = 0; // running total", "    for (int k = 0; k < t->size; k++) {",
    "        if (t->bucket[i][k] == NULL)", "            continue;",
    "        sum += t->bucket[i][k]->count * 0x10 + 1.5e3;", "    }",
    "    printf(\"bucket %d: %d\\n\", i, sum);", "    return sum;", "}", "",
    "#define BUCKETS(t) ((t)->size \\", "                    * 2)", "const char *name = \"table\";",
    "char sep = ',';", "",
};

void make_editor() {
    static bool ready = false;
    if (ready) return;
    install_hooks();
    virtual_terminal_reset(24, 80);
    line_store_init();
    make_screen();
    make_first_window();
    Buffer* b = buffer_new();
    set_current_buffer(b);
    b->major_mode = MAJOR_C;
    Line* line = b->first;
    for (int i = 0; i < LINES; i++) {
        if (i > 0) line = line_insert_after(b, line);
        line->addr = line_store(block[i % 20]);
    }
    linebuf_reload();
    window_show_buffer(current_window, b);
    clear_screen_image(true);
    redisplay();
    ready = true;
}

void set_colouring(const benchmark::State& state) {
    if (syntax_colouring != state.range(0)) {
        syntax_colouring = static_cast<std::int32_t>(state.range(0));
        clear_screen_image(true);
        redisplay();
    }
}

void BM_Paging(benchmark::State& state) {
    make_editor();
    set_colouring(state);
    to_first_line();
    redisplay();
    long bytes = vterm.counts[Count::bytes];
    long pages = 0;
    for (auto _ : state) {
        if (++pages % 40000 == 0) to_first_line();
        cmd_next_page();
        redisplay();
    }
    state.counters["bytes/page"] = benchmark::Counter(
        static_cast<double>(vterm.counts[Count::bytes] - bytes), benchmark::Counter::kAvgIterations);
}

// The same upwards, from the end: each page's top line is new to the window.
void BM_PagingUp(benchmark::State& state) {
    make_editor();
    set_colouring(state);
    to_last_line();
    redisplay();
    long pages = 0;
    for (auto _ : state) {
        if (++pages % 40000 == 0) {
            to_last_line();
            redisplay();
        }
        cmd_previous_page();
        redisplay();
    }
}

void in_the_middle() {
    move_to(lines_forward(current_buffer->first, LINES / 2 + 6), 4);
    redisplay();
}

void BM_KeyInTheMiddle(benchmark::State& state) {
    make_editor();
    set_colouring(state);
    in_the_middle();
    for (auto _ : state) {
        insert_chars('x', 1);
        redisplay();
        delete_chars(-1, 1, false);
        redisplay();
    }
}

// "/*" typed before a line in the middle: everything below it on the screen becomes comment.
void BM_KeyOpeningAComment(benchmark::State& state) {
    make_editor();
    set_colouring(state);
    in_the_middle();
    long cells = vterm.counts[Count::bytes];
    for (auto _ : state) {
        insert_chars('/', 1);
        insert_chars('*', 1);
        redisplay();
        delete_chars(-1, 2, false);
        redisplay();
    }
    state.counters["cells/key"] = benchmark::Counter(
        static_cast<double>(vterm.counts[Count::bytes] - cells) / 2, benchmark::Counter::kAvgIterations);
}

// ESC > and ESC < in turn: each end is far from where the window's states were.
void BM_ToTheEndAndBack(benchmark::State& state) {
    make_editor();
    set_colouring(state);
    for (auto _ : state) {
        to_last_line();
        redisplay();
        to_first_line();
        redisplay();
    }
    struct mallinfo2 before = mallinfo2();
    syntax_colouring = 1;
    to_last_line();
    redisplay();
    struct mallinfo2 after = mallinfo2();
    state.counters["colour bytes/line"] =
        static_cast<double>(after.uordblks > before.uordblks ? after.uordblks - before.uordblks : 0) / LINES;
    syntax_colouring = static_cast<std::int32_t>(state.range(0));
}

// A key typed at the end of a line of 10 MB of C-like code (and deleted again), with the lines
// below it coloured (argument 1: a line below it, as a file ending in a line break gives; 0: it
// is the buffer's last), timing the colour states alone: the drawing of the long line itself
// is the redisplay's.
void BM_KeyAtTheEndOfALongLine(benchmark::State& state) {
    make_editor();
    syntax_colouring = 1;
    Buffer* b = buffer_new();
    b->major_mode = MAJOR_C;
    std::string text;
    for (int i = 0; text.size() < (10u << 20); i++) text += "{\"id\":" + std::to_string(i) + ",\"tags\":[\"a\",\"b\"]},";
    b->first->addr = line_store_n(text.c_str(), static_cast<int>(text.size()));
    Buffer* before = current_buffer;
    set_current_buffer(b);
    if (state.range(0)) line_insert_after(b, b->first)->addr = line_store("int below;");
    linebuf_reload();
    window_show_buffer(current_window, b);
    move_to(b->first, static_cast<int>(text.size()));
    colour_window(current_window, 22);
    for (auto _ : state) {
        insert_chars('x', 1);
        colour_window(current_window, 22);
        delete_chars(-1, 1, false);
        colour_window(current_window, 22);
    }
    set_current_buffer(before);
    window_show_buffer(current_window, before);
}

BENCHMARK(BM_Paging)->Arg(0)->Arg(1);
BENCHMARK(BM_PagingUp)->Arg(0)->Arg(1);
BENCHMARK(BM_KeyInTheMiddle)->Arg(0)->Arg(1);
BENCHMARK(BM_KeyOpeningAComment)->Arg(0)->Arg(1);
BENCHMARK(BM_ToTheEndAndBack)->Arg(0)->Arg(1);
BENCHMARK(BM_KeyAtTheEndOfALongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
