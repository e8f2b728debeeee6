// A key on a 10 MB line: characters typed and deleted one at a time at the end and in the
// middle of a buffer of one such line, through the dispatcher as the command loop runs them
// (with undo recording, as by default, and with undo-limit 0), each key timed alone: the text
// and editing floors' share of a key, without redisplay. Beside each, the bytes the line store
// grew by a key, and what the recovery refresh that every 50th change brings costs a key typed
// at the end.
//   long_line_bench [megabytes]     (default 10)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/chars.h"
#include "base/settings.h"
#include "command/commands.h"
#include "engine/argument.h"
#include "engine/keymap.h"
#include "engine/loop.h"
#include "files/recovery.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/undo.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int KEYS = 1000;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A minified-JSON-like line of about the given size.
std::string json_line(long bytes) {
    std::string s = "[";
    for (long i = 0; static_cast<long>(s.size()) < bytes; ++i)
        s += "{\"id\":" + std::to_string(i) + ",\"name\":\"item" + std::to_string(i) + "\",\"tags\":[\"a\",\"b\"]},";
    return s + "{\"last\":\"zebrafinal\"}]";
}

struct Figures {
    double median_ms, slowest_ms, store_bytes_per_key;
};

// Keys dispatched one at a time from point, each timed alone.
Figures type_keys(int key) {
    std::vector<double> times;
    const DiskAddress store_before = store_next;
    for (int i = 0; i < KEYS; ++i) {
        const Clock::time_point t = Clock::now();
        begin_command();
        last_key = key;
        dispatch_key(last_key);
        times.push_back(ms_since(t));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back(), static_cast<double>(store_next - store_before) / KEYS};
}

void report(const char* what, const Figures& f) {
    std::printf("%-40s median %8.4f ms  slowest %8.3f ms  store %10.0f bytes a key\n", what, f.median_ms,
                f.slowest_ms, f.store_bytes_per_key);
}

} // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 10;
    char tmpl[] = "/tmp/tarn-long-line-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    copystr_checked(tmp_file_pathname, dir.c_str(), sizeof tmp_file_pathname);
    line_store_init();
    build_default_keymaps();
    Buffer* b = buffer_new();
    set_current_buffer(b);
    const std::string text = json_line(megabytes << 20);
    b->first->addr = line_store_n(text.c_str(), static_cast<int>(text.size()));
    linebuf_reload();
    undo_forget(b);
    std::printf("keys on one line of %zu bytes, %d of each, dispatched one at a time\n", text.size(), KEYS);
    for (const bool recorded : {true, false}) {
        const std::int32_t limit = undo_limit;
        if (!recorded) undo_limit = 0;
        const char* undo = recorded ? "undo on" : "undo off";
        move_to(b->first, static_cast<int>(text.size()));
        report((std::string("typed at the end, ") + undo).c_str(), type_keys('x'));
        report((std::string("deleted at the end, ") + undo).c_str(), type_keys(127));
        move_to(b->first, static_cast<int>(text.size() / 2));
        report((std::string("typed in the middle, ") + undo).c_str(), type_keys('x'));
        report((std::string("deleted in the middle, ") + undo).c_str(), type_keys(127));
        undo_limit = limit;
    }
    buffer_set_file(b, "long.json");
    b->kind = KIND_FILE;
    mark_modified();
    recovery_sync(); // the first refresh lays the file out, and stores the line as it is now
    move_to(b->first, static_cast<int>(text.size()));
    begin_command();
    last_key = 'x';
    dispatch_key(last_key);
    const DiskAddress store_before = store_next;
    const Clock::time_point t = Clock::now();
    recovery_sync();
    std::printf("%-40s %8.3f ms  store %10.0f bytes\n", "a recovery refresh after a key at the end", ms_since(t),
                static_cast<double>(store_next - store_before));
    recovery_close(true);
    line_store_close(false);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
