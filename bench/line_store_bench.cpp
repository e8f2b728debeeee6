// Storing and fetching ten million lines of realistic length through the line store, as
// reading and walking a very big file does. Reports lines per second and the memory each
// line costs (resident size grown, divided by the lines: the two-word record and its share of
// the record table's last step; the text itself lives in the temporary file).
// Run: bench/line_store_bench [--benchmark_...]; TARN_BENCH_LINES overrides the line count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/chars.h"
#include "base/settings.h"
#include "text/line.h"
#include "text/line_store.h"

namespace {

long line_total() {
    const char* n = std::getenv("TARN_BENCH_LINES");
    return n ? std::atol(n) : 10'000'000L;
}

long resident_bytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Source-like lines from 0 to 79 characters, mostly 30 to 60, as in a C file.
std::vector<std::string> sample_lines() {
    std::vector<std::string> lines;
    const std::string words =
        "    if (count > limit) return error_code; /* check the bounds of the table */";
    for (int i = 0; i < 97; ++i)
        lines.push_back(words.substr(0, (i * 37) % 80));
    return lines;
}

struct Store {
    Store() {
        const char* dir = std::getenv("TMPDIR");
        copystr_checked(tmp_file_pathname, dir ? dir : "/tmp", sizeof tmp_file_pathname);
        line_store_init();
    }
    ~Store() { line_store_close(false); }
};

void BM_StoreAndFetchLines(benchmark::State& state) {
    const long total = line_total();
    const std::vector<std::string> samples = sample_lines();
    static char buf[LINEBUF_SIZE];
    for (auto _ : state) {
        Store store;
        const long before = resident_bytes();
        Line* first = line_insert_after(nullptr, nullptr);
        first->addr = line_store(samples[0].c_str());
        Line* last = first;
        long bytes = 0;
        for (long i = 1; i < total; ++i) {
            last = line_insert_after(nullptr, last);
            last->addr = line_store(samples[i % samples.size()].c_str());
        }
        // The cache holds 64 blocks at most; the rest of the text is in the file.
        const long grown = resident_bytes() - before;
        for (Line* l = first; l; l = line_next(l))
            bytes += static_cast<long>(std::strlen(line_fetch(l->addr, buf)));
        benchmark::DoNotOptimize(bytes);
        state.counters["bytes_per_line"] = static_cast<double>(grown) / total;
        state.counters["text_bytes"] = static_cast<double>(bytes);
        lines_release(first);
        release_pending_lines();
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(2 * total) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreAndFetchLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// A chain of stored lines outside every buffer, as a visited file's.
Line* stored_chain(long total) {
    const std::vector<std::string> samples = sample_lines();
    Line* first = line_insert_after(nullptr, nullptr);
    first->addr = line_store(samples[0].c_str());
    Line* last = first;
    for (long i = 1; i < total; ++i) {
        last = line_insert_after(nullptr, last);
        last->addr = line_store(samples[i % samples.size()].c_str());
    }
    return first;
}

// Walking a stored buffer as redisplay and search do: line_text in place, no copy.
void BM_WalkLinesInPlace(benchmark::State& state) {
    const long total = line_total() / 10;
    Store store;
    Line* first = stored_chain(total);
    for (auto _ : state) {
        long bytes = 0;
        for (Line* l = first; l; l = line_next(l))
            bytes += static_cast<unsigned char>(*line_text(l));
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(total) * state.iterations(), benchmark::Counter::kIsRate);
    lines_release(first);
}
BENCHMARK(BM_WalkLinesInPlace)->Unit(benchmark::kMillisecond);

// Following the links alone, as counting lines and measuring distances do: the cost of a link.
void BM_CountLines(benchmark::State& state) {
    const long total = line_total();
    Store store;
    Line* first = stored_chain(total);
    for (auto _ : state)
        benchmark::DoNotOptimize(line_count(first, nullptr));
    state.counters["lines_per_second"] = benchmark::Counter(
        static_cast<double>(total) * state.iterations(), benchmark::Counter::kIsRate);
    lines_release(first);
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
