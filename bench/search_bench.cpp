// Searching and replacing in big buffers, beside what a user would run instead on the same
// file in the same run: grep -c for the search of a literal that occurs only on the last of a
// million lines, and sed for a word replaced over 100,000 lines.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/chars.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

constexpr int SEARCH_LINES = 1000000;
constexpr int REPLACE_LINES = 100000;
const char* const NEEDLE = "needle-only-here";

std::string line_of(int i) {
    return "line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog";
}

struct Fixture {
    std::string path;
    Buffer* buffer;
};

std::vector<std::string> files_written;

// Writes the lines to a file for the outside programs and stores the same lines as a buffer.
Fixture make_fixture(const char* name, int lines, const char* last_line) {
    static bool store_ready = false;
    if (!store_ready) line_store_init(), store_ready = true;
    Fixture f;
    f.path = (std::filesystem::temp_directory_path() /
              (std::string("tarn-bench-") + name + "-" + std::to_string(getpid()) + ".txt"))
                 .string();
    std::ofstream out(f.path);
    files_written.push_back(f.path);
    f.buffer = buffer_new();
    set_current_buffer(f.buffer);
    Line* line = f.buffer->first;
    for (int i = 0; i < lines; ++i) {
        std::string text = i + 1 == lines && last_line != nullptr ? last_line : line_of(i);
        out << text << '\n';
        if (i > 0) line = line_insert_after(f.buffer, line);
        line->addr = line_store(text.c_str());
    }
    linebuf_reload();
    return f;
}

Fixture& search_fixture() {
    static Fixture f = make_fixture("search", SEARCH_LINES, NEEDLE);
    return f;
}

Fixture& replace_fixture() {
    static Fixture f = make_fixture("replace", REPLACE_LINES, nullptr);
    return f;
}

// No terminal here: the search is never interrupted.
bool never_aborted() { return false; }

void run_shell(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
}

void BM_TarnSearchLastLine(benchmark::State& state) {
    Fixture& f = search_fixture();
    set_current_buffer(f.buffer);
    match_abort_poll = never_aborted;
    for (auto _ : state) {
        move_to(f.buffer->first, 0);
        Position* found = search_pattern(NEEDLE, 1, MODE_LITERAL);
        if (found == nullptr || found->line != f.buffer->last) state.SkipWithError("not found");
    }
}

void BM_GrepCountLastLine(benchmark::State& state) {
    run_shell(state, "grep -c " + std::string(NEEDLE) + " " + search_fixture().path + " >/dev/null");
}

// Each iteration replaces the word and then puts it back: two full passes over the buffer.
void BM_TarnReplaceWordTwice(benchmark::State& state) {
    Fixture& f = replace_fixture();
    set_current_buffer(f.buffer);
    match_abort_poll = never_aborted;
    CompiledPattern there, back;
    compile_pattern("\\<the\\>", MODE_REGEX, there);
    compile_pattern("\\<thy\\>", MODE_REGEX, back);
    for (auto _ : state) {
        move_to(f.buffer->first, 0);
        copystr_checked(replacement_string, "thy", sizeof replacement_string);
        int count = replace_to_end(there);
        move_to(f.buffer->first, 0);
        copystr_checked(replacement_string, "the", sizeof replacement_string);
        count += replace_to_end(back);
        if (count != 4 * REPLACE_LINES) state.SkipWithError("wrong count");
    }
}

void BM_SedReplaceWordTwice(benchmark::State& state) {
    const std::string& path = replace_fixture().path;
    run_shell(state, "sed 's/\\<the\\>/thy/g' " + path + " | sed 's/\\<thy\\>/the/g' >/dev/null");
}

} // namespace

BENCHMARK(BM_TarnSearchLastLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepCountLastLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TarnReplaceWordTwice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SedReplaceWordTwice)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const std::string& path : files_written) std::remove(path.c_str());
    line_store_close(false);
    return 0;
}
