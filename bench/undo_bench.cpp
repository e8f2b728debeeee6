// Undo and redo in big buffers: a word replaced over 100,000 lines, and 10,000 characters typed
// key by key through the dispatcher, each taken back and put back (time, and the bytes the
// history holds per changed line); and what undo costs a key typed in the middle of a million
// lines, against the same keys with undo switched off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/argument.h"
#include "command/commands.h"
#include "engine/keymap.h"
#include "engine/loop.h"
#include "base/settings.h"
#include "search/search.h"
#include "text/buffer.h"
#include "base/chars.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/undo.h"

namespace {

constexpr int REPLACE_LINES = 100000;
constexpr int TYPED_CHARS = 10000;
constexpr int LINE_KEYS = 70; // a line end after every 70 characters, as people type
constexpr int BIG_LINES = 1000000;

Buffer* make_buffer(int lines) {
    static bool ready = false;
    if (!ready) {
        line_store_init();
        build_default_keymaps();
        ready = true;
    }
    Buffer* b = buffer_new();
    set_current_buffer(b);
    Line* line = b->first;
    for (int i = 0; i < lines; ++i) {
        const std::string text =
            "line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog";
        if (i > 0) line = line_insert_after(b, line);
        line->addr = line_store(text.c_str());
    }
    linebuf_reload();
    undo_forget(b);
    return b;
}

double seconds_of(void (*work)()) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times one undo and one redo of everything the buffer's history holds, reporting both and
// the history's bytes per changed line.
void undo_and_redo(benchmark::State& state, int changed_lines) {
    double undo_total = 0, redo_total = 0;
    const double bytes = 4.0 * static_cast<double>(undo_words(current_buffer));
    for (auto _ : state) {
        undo_total += seconds_of([] {
            if (undo_groups(false, 1 << 30) == 0) std::abort();
        });
        redo_total += seconds_of([] { undo_groups(true, 1 << 30); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["undo_ms"] = 1000 * undo_total / n;
    state.counters["redo_ms"] = 1000 * redo_total / n;
    state.counters["history_KiB"] = bytes / 1024;
    state.counters["bytes_per_line"] = bytes / changed_lines;
}

void BM_UndoRedoReplaceOver100kLines(benchmark::State& state) {
    static Buffer* b = make_buffer(REPLACE_LINES);
    set_current_buffer(b);
    undo_forget(b);
    CompiledPattern the;
    compile_pattern("the", MODE_LITERAL, the);
    copystr_checked(replacement_string, "THE", sizeof replacement_string);
    move_to(b->first, 0);
    undo_boundary();
    static CompiledPattern* pattern = &the;
    pattern = &the;
    state.counters["replace_ms"] = 1000 * seconds_of([] { replace_to_end(*pattern); });
    undo_and_redo(state, REPLACE_LINES);
}

// Types keys as the command loop does: each one read, its argument reset, and dispatched.
void type_keys(int count) {
    for (int i = 0; i < count; ++i) {
        begin_command();
        last_key = i % (LINE_KEYS + 1) == LINE_KEYS ? '\r' : 'a' + i % 26;
        dispatch_key(last_key);
    }
}

void BM_UndoRedoTyping10kCharacters(benchmark::State& state) {
    static Buffer* b = make_buffer(1);
    set_current_buffer(b);
    buffer_erase(b);
    undo_forget(b);
    type_keys(TYPED_CHARS);
    undo_boundary();
    undo_and_redo(state, TYPED_CHARS / (LINE_KEYS + 1) + 1);
}

// Keys typed into the middle of a million lines, through the dispatcher as the command loop
// runs them; the buffer grows by what is typed. Off is the editor with undo-limit 0, which
// records nothing and ends no change group, as if undo did not exist.
void typing_in_the_middle(benchmark::State& state, bool recorded) {
    static Buffer* b = make_buffer(BIG_LINES);
    set_current_buffer(b);
    undo_forget(b);
    move_to(lines_forward(b->first, BIG_LINES / 2), 0);
    const std::int32_t limit = undo_limit;
    if (!recorded) undo_limit = 0;
    for (auto _ : state)
        type_keys(TYPED_CHARS);
    undo_limit = limit;
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TYPED_CHARS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TypingInAMillionLines_Off(benchmark::State& state) {
    typing_in_the_middle(state, false);
}

void BM_TypingInAMillionLines_Recorded(benchmark::State& state) {
    typing_in_the_middle(state, true);
}

} // namespace

BENCHMARK(BM_UndoRedoReplaceOver100kLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoRedoTyping10kCharacters)->Unit(benchmark::kMillisecond)->Iterations(5);
// Twice each, in turns, so that a drift of the machine shows.
BENCHMARK(BM_TypingInAMillionLines_Off)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingInAMillionLines_Recorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingInAMillionLines_Off)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingInAMillionLines_Recorded)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
