// Typing: 100,000 characters typed one key at a time through tarn-headless (each key read by
// the command loop, run by self-insert, and followed by a redisplay), into an empty buffer and
// into the middle of a buffer of a million lines. Every 70 characters a ^M ends the line, so no
// line grows past what a screen row shows. The cost of starting and of visiting the file is
// measured by a run without the typing and taken off, so the figures are per typed key; the
// ratio of the two says whether typing gets dearer as the buffer grows, and a third run in the
// big buffer with undo switched off says what recording undo adds. The same typing of "é" (two
// bytes, one character) with the utf-8 mode on, into the empty buffer, says whether typing in a
// UTF-8 line stays as flat as in an ASCII one. Beside them, the same keys written to cat, the
// cheapest way a terminal program can take them in.
//   typing_bench [lines]     (default 1000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "run_program.h"

namespace {

constexpr long KEYS = 100000;
constexpr int LINE_KEYS = 70;

void write_file(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string make_big_file(const std::string& dir, long lines) {
    const std::string path = dir + "/big.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    for (long i = 0; i < lines; ++i)
        std::fprintf(f, "%08ld the quick brown fox jumps over the lazy dog, again and again\n", i);
    std::fclose(f);
    return path;
}

// The typed characters in the script syntax of tarn-headless (letters, or é when utf8), and the
// same keys as raw bytes.
std::string typing_script(bool utf8, std::string& raw) {
    std::string script;
    for (long i = 0; i < KEYS; ++i) {
        const bool end_of_line = i % (LINE_KEYS + 1) == LINE_KEYS;
        if (end_of_line) {
            script += "\\r";
            raw += '\r';
        } else if (utf8) {
            script += "\\xc3\\xa9";
            raw += "\xc3\xa9";
        } else {
            script += static_cast<char>('a' + i % 26);
            raw += static_cast<char>('a' + i % 26);
        }
    }
    return script;
}

struct Editor {
    std::string dir;
    std::string file;
    std::string lang = "C";

    // Seconds per typed key: the run with the typing minus the run with only the set-up keys.
    double per_key(const std::string& setup, const std::string& typing) const {
        const double base = run_script(setup);
        const double full = run_script(setup + typing);
        return (full - base) / KEYS;
    }

    double run_script(const std::string& keys) const {
        const std::string script = dir + "/script";
        write_file(script, keys + "^X^C");
        const std::vector<std::string> env = {"HOME=" + dir, "TEMP=" + dir, "LANG=" + lang,
                                              "TARN_HEADLESS_SCRIPT=" + script,
                                              "TARN_HEADLESS_DUMP=/dev/null"};
        return run_program({TARN_HEADLESS, file}, env).seconds;
    }
};

} // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    char tmpl[] = "/tmp/tarn-typing-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::string raw, raw_utf8;
    const std::string typing = typing_script(false, raw);
    const std::string typing_utf8 = typing_script(true, raw_utf8);
    write_file(dir + "/raw", raw);
    write_file(dir + "/raw-utf8", raw_utf8);
    const double cat = run_program({"/bin/cat"}, {}, (dir + "/raw").c_str()).seconds / KEYS;
    const double cat_utf8 = run_program({"/bin/cat"}, {}, (dir + "/raw-utf8").c_str()).seconds / KEYS;

    const Editor empty{dir, dir + "/empty.txt"};
    const double empty_key = empty.per_key("", typing);
    const Editor big{dir, make_big_file(dir, lines)};
    const std::string to_middle = "^U" + std::to_string(lines / 2) + "^N";
    const double big_key = big.per_key(to_middle, typing);
    // The same with undo switched off: what recording undo adds to a key.
    const double unrecorded_key = big.per_key("ESC xset\rundo-limit\r0\r" + to_middle, typing);
    const Editor utf8{dir, dir + "/empty.txt", "C.UTF-8"};
    const double utf8_key = utf8.per_key("", typing_utf8);

    std::printf("typing %ld keys, one at a time, with a redisplay after each\n", KEYS);
    std::printf("%-40s %9.2f us per key\n", "cat (the bytes through a pipe)", cat * 1e6);
    std::printf("%-40s %9.2f us per key\n", "cat (the bytes of \u00e9 through a pipe)", cat_utf8 * 1e6);
    std::printf("%-40s %9.2f us per key\n", "tarn: empty buffer", empty_key * 1e6);
    std::printf("%-40s %9.2f us per key  (%.2fx the empty buffer)\n",
                ("tarn: middle of " + std::to_string(lines) + " lines").c_str(), big_key * 1e6,
                big_key / empty_key);
    std::printf("%-40s %9.2f us per key  (undo adds %+.1f%%)\n", "tarn: the same, undo-limit 0",
                unrecorded_key * 1e6, 100 * (big_key / unrecorded_key - 1));
    std::printf("%-40s %9.2f us per key  (%.2fx ASCII in the empty buffer)\n",
                "tarn: utf-8 on, typing \u00e9 (2 bytes)", utf8_key * 1e6, utf8_key / empty_key);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
