// Visiting and saving a big file: a million lines (about 60 MB) read by tarn-headless, point taken
// to the end, and the file saved again, each beside what cat needs for the same bytes in the same
// run. The editor's peak resident memory is reported with the ratio to the file's size. The
// visit is also timed after memory has lain free for a few seconds, as it has when a person
// opens a file: where free memory goes back to a virtual machine's host, the pages touched
// first then cost most (the fastest of a few runs in a row hides that, since each finds the
// pages the one before gave back). Last, with the utf-8 mode on, a 20 MB file of UTF-8 text
// (Thai, Greek, CJK, letters with combining marks) is visited beside a 20 MB file of ASCII:
// nothing is decoded when a file is read.
//   file_bench [lines]     (default 1000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "run_program.h"

namespace {

std::string make_file(const std::string& dir, long lines) {
    const std::string path = dir + "/big.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    for (long i = 0; i < lines; ++i)
        std::fprintf(f, "%08ld the quick brown fox jumps over the lazy dog, again and again\n", i);
    std::fclose(f);
    return path;
}

// About 20 MB of lines of the same length in bytes, of ASCII or of UTF-8 text.
std::string make_text_file(const std::string& dir, const char* name, const std::string& line) {
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    for (long written = 0; written < 20000000; written += static_cast<long>(line.size()) + 1)
        std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
    return path;
}

long file_size(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// The fastest of a few runs, so that one slow run (a cold cache, a busy machine) does not decide.
Outcome best_of(int runs, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const char* out = "/dev/null") {
    Outcome best = run_program(argv, env, "/dev/null", out);
    for (int i = 1; i < runs; ++i) {
        const Outcome o = run_program(argv, env, "/dev/null", out);
        if (o.seconds < best.seconds) best = o;
        best.status |= o.status;
    }
    return best;
}

// The median of a few runs, each after a pause long enough for the system to take back the
// memory the run before gave up. The pause is a program of its own, as between a person's
// commands: runs forked straight after this process slept showed none of the cost.
Outcome median_after_pause(int runs, const std::vector<std::string>& argv,
                           const std::vector<std::string>& env) {
    std::vector<Outcome> outcomes;
    for (int i = 0; i < runs; ++i) {
        run_program({"/bin/sleep", "4"}, {});
        outcomes.push_back(run_program(argv, env));
    }
    std::sort(outcomes.begin(), outcomes.end(),
              [](const Outcome& a, const Outcome& b) { return a.seconds < b.seconds; });
    Outcome median = outcomes[outcomes.size() / 2];
    for (const Outcome& o : outcomes) median.status |= o.status;
    return median;
}

} // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    char tmpl[] = "/tmp/tarn-file-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string file = make_file(dir, lines);
    const long bytes = file_size(file);
    const std::vector<std::string> env = {"HOME=" + dir, "TEMP=" + dir, "TARN_HEADLESS_TYPEAHEAD=1",
                                          "TARN_HEADLESS_DUMP=/dev/null"};
    auto with_keys = [&](const char* keys) {
        std::vector<std::string> e = env;
        e.push_back(std::string("TARN_HEADLESS_KEYS=") + keys);
        return e;
    };
    const int runs = 3;
    const Outcome cat_read = best_of(runs, {"/bin/cat", file}, {});
    const Outcome visit = best_of(runs, {TARN_HEADLESS, file}, with_keys("ESC >^X^C"));
    // Only the visit: the headless build checks every line list after each command, which
    // costs a motion over a million lines more than the motion itself.
    const Outcome visit_only = best_of(runs, {TARN_HEADLESS, file}, with_keys("^X^C"));
    const Outcome rested = median_after_pause(runs, {TARN_HEADLESS, file}, with_keys("^X^C"));
    const Outcome cat_copy = best_of(runs, {"/bin/cat", file}, {}, (dir + "/copy.txt").c_str());
    // Saving needs a change; the save time is what this run adds to the visit.
    const Outcome save = best_of(runs, {TARN_HEADLESS, file}, with_keys("ESC >x^X^S^X^C"));
    std::printf("file: %ld lines, %.1f MB\n", lines, bytes / 1e6);
    std::printf("%-34s %8.3f s\n", "cat FILE > /dev/null", cat_read.seconds);
    std::printf("%-34s %8.3f s  (%.1fx cat)  peak RSS %.1f MB (%.2fx the file)%s\n",
                "tarn: visit and go to the end", visit.seconds, visit.seconds / cat_read.seconds,
                visit.peak_kb / 1024.0, visit.peak_kb * 1024.0 / bytes, visit.status ? "  FAILED" : "");
    std::printf("%-34s %8.3f s  (%.1fx cat)%s\n", "tarn: visit and quit", visit_only.seconds,
                visit_only.seconds / cat_read.seconds, visit_only.status ? "  FAILED" : "");
    std::printf("%-34s %8.3f s  (%.1fx cat)%s\n", "tarn: visit and quit, after a pause",
                rested.seconds, rested.seconds / cat_read.seconds, rested.status ? "  FAILED" : "");
    std::printf("%-34s %8.3f s\n", "cat FILE > COPY", cat_copy.seconds);
    std::printf("%-34s %8.3f s  (%.1fx cat)%s\n", "tarn: save (beyond the visit)",
                save.seconds - visit.seconds, (save.seconds - visit.seconds) / cat_copy.seconds,
                save.status ? "  FAILED" : "");
    const std::string utf8_line = "\u0e1b\u0e48\u0e32\u0e44\u0e21\u0e49 \u03b1\u03b2\u03b3 \u6f22\u5b57 e\u0301e\u0302\u0323 "
                                  "\u0915\u094d\u0937\u093f \u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd";
    const std::string ascii_file = make_text_file(dir, "ascii.txt", std::string(utf8_line.size(), 'a'));
    const std::string utf8_file = make_text_file(dir, "utf8.txt", utf8_line);
    std::vector<std::string> utf8_env = with_keys("^X^C");
    utf8_env.push_back("LANG=C.UTF-8");
    const Outcome ascii_visit = best_of(5, {TARN_HEADLESS, ascii_file}, utf8_env);
    const Outcome utf8_visit = best_of(5, {TARN_HEADLESS, utf8_file}, utf8_env);
    std::printf("%-34s %8.3f s\n", "utf-8 mode: visit 20 MB of ASCII", ascii_visit.seconds);
    std::printf("%-34s %8.3f s  (%.2fx ASCII)%s\n", "utf-8 mode: visit 20 MB of UTF-8", utf8_visit.seconds,
                utf8_visit.seconds / ascii_visit.seconds, ascii_visit.status || utf8_visit.status ? "  FAILED" : "");
    std::system(("rm -rf " + dir).c_str());
    return visit.status || visit_only.status || rested.status || save.status || ascii_visit.status ||
           utf8_visit.status;
}
