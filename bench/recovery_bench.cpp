// What the recovery refresh costs the key that triggers it, typing in the middle of a huge
// buffer: every sync-frequency (50) changes the key reader refreshes the recovery file before
// it waits for the next key. Every change here is a new line, the dearest kind, since the
// address of every line after it moves in the file. Each refresh is timed as the key sees it:
// once after a pause such as a person leaves between keys, and once with the next fifty changes
// made at once, where a refresh may have to wait for the one before it.
//   recovery_bench [lines [background-lines]]     (default 10000000; the second sets
//   recovery_background_lines, from which a full rewrite is made by a child)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/settings.h"
#include "base/chars.h"
#include "files/recovery.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/undo.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int CHANGES = 50;
constexpr int ROUNDS = 40;
constexpr int TEXTS = 20000; // about 1.3 MB of distinct text, as a real file's store holds

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

Buffer* make_buffer(long lines) {
    Buffer* b = buffer_new();
    set_current_buffer(b);
    buffer_set_file(b, "big.txt");
    b->kind = KIND_FILE;
    std::vector<DiskAddress> texts;
    for (int i = 0; i < TEXTS; ++i)
        texts.push_back(line_store(("line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog").c_str()));
    {
        UndoSuspended visiting(b); // as when the file is read: its lines are no change
        Line* line = b->first;
        line->addr = texts[0];
        for (long i = 1; i < lines; ++i) {
            line = line_insert_after(b, line);
            line->addr = texts[i % TEXTS];
        }
    }
    b->point_line = lines_forward(b->first, static_cast<int>(lines / 2));
    linebuf_reload();
    return b;
}

// Fifty new lines after point, then the refresh; gives the refresh's time in milliseconds.
double changes_then_refresh(Buffer* b) {
    for (int i = 0; i < CHANGES; ++i) {
        Line* l = line_insert_after(b, b->point_line);
        l->addr = b->first->addr;
        b->point_line = l;
        mark_modified();
    }
    const Clock::time_point t = Clock::now();
    recovery_sync();
    return ms_since(t);
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %7.3f ms  slowest %7.3f ms\n", what, times[times.size() / 2], times.back());
}

} // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 10000000;
    if (argc > 2) recovery_background_lines = std::atol(argv[2]);
    char tmpl[] = "/tmp/tarn-recovery-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    copystr_checked(tmp_file_pathname, dir.c_str(), sizeof tmp_file_pathname);
    line_store_init();
    Buffer* b = make_buffer(lines);
    mark_modified();
    Clock::time_point t = Clock::now();
    recovery_sync();
    const double first = ms_since(t);
    std::vector<double> paused, at_once;
    for (int r = 0; r < ROUNDS; ++r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        paused.push_back(changes_then_refresh(b));
    }
    for (int r = 0; r < ROUNDS; ++r) at_once.push_back(changes_then_refresh(b));
    t = Clock::now();
    recovery_close(true);
    const double last = ms_since(t);
    std::printf("recovery refresh, %ld lines, a new line in the middle per change\n", lines);
    std::printf("%-44s %7.3f ms\n", "first refresh (the whole file laid out)", first);
    report("every 50th change, after a pause", paused);
    report("every 50th change, changes made at once", at_once);
    std::printf("%-44s %7.3f ms\n", "closing (the last rewrite ended)", last);
    line_store_close(false);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
