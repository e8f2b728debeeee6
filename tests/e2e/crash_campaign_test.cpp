// The crash campaign: the real editor types into three buffers and is killed at a point of the
// key stream, with KILL, TERM, HUP or SEGV, then recover writes back what it kept. What came
// back must be a prefix of what was typed into each buffer, and what is lost must stay within
// the promise: nothing after a signal that takes the crash path, and after a KILL no more than
// sync-frequency (50) changes, counted over all the buffers. Every kill comes after the screen
// settled, so the editor is waiting for a key and the outcome does not depend on timing. The
// trials come from a fixed seed; TARN_CRASH_TRIALS sets how many (default 8), and the figures
// (characters lost per signal) are printed for scripts/crash-campaign.sh.
//
// The idle case: typing into a file of many lines, a pause of sync-idle + 1 seconds, then a
// KILL: nothing may be lost, whatever the size. TARN_CRASH_IDLE_LINES lists the sizes (default
// 10000: the test command's one trial; the script adds a million and three million).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_terminal.h"
#include "e2e/recover_run.h"

namespace {

constexpr int BUFFERS = 3;
constexpr int SYNC_FREQUENCY = 50;
constexpr int SYNC_IDLE_SECONDS = 2;
const char* const ORIGINAL = "end\n";

struct Figures {
    int trials = 0;
    long typed = 0, lost = 0, worst = 0;
};

std::string file_name(int i) { return "f" + std::to_string(i + 1) + ".txt"; }

// A piece of typing: letters, spaces and line breaks.
std::string random_text(std::mt19937& rng) {
    static const char alphabet[] = "abcdefghij klmnop\r";
    std::uniform_int_distribution<int> length(3, 40), pick(0, sizeof alphabet - 2);
    std::string text;
    for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
    return text;
}

// Characters of typed that did not come back in recovered, or -1 when recovered is not what
// the buffer held, the typing at its start, after some prefix of the typing.
long characters_lost(const std::string& typed, const std::string& recovered,
                     const std::string& original = ORIGINAL) {
    if (recovered.size() < original.size() ||
        recovered.compare(recovered.size() - original.size(), original.size(), original) != 0)
        return -1;
    const std::string head = recovered.substr(0, recovered.size() - original.size());
    std::string want = typed;
    for (char& c : want)
        if (c == '\r') c = '\n';
    if (want.compare(0, head.size(), head) != 0) return -1;
    return static_cast<long>(typed.size() - head.size());
}

// One trial: types pieces into the buffers, kills the editor after piece stop, recovers, and
// adds the losses to figures.
void run_trial(std::mt19937& rng, int sig, Figures& figures) {
    PtyOptions o;
    for (int i = 0; i < BUFFERS; ++i) {
        o.args.push_back(file_name(i));
        o.files.push_back({file_name(i), ORIGINAL});
    }
    PtySession s;
    ASSERT_TRUE(pty_start(s, o));
    ASSERT_TRUE(pty_wait_for(s, "end")) << pty_dump(s);
    std::vector<std::string> typed(BUFFERS);
    const int pieces = std::uniform_int_distribution<int>(2, 9)(rng);
    std::uniform_int_distribution<int> which(0, BUFFERS - 1);
    for (int p = 0; p < pieces; ++p) {
        const int b = which(rng);
        const std::string text = random_text(rng);
        pty_send(s, "\x18" "b" + file_name(b) + "\r" + text); // ^X b: select-buffer
        typed[b] += text;
        pty_settle(s, 250); // the editor has taken every key and waits for the next
    }
    kill(s.pid, sig);
    ASSERT_TRUE(pty_wait_exit(s)) << pty_dump(s);
    const std::string out = s.root + "/out";
    std::string report;
    ASSERT_EQ(system(("mkdir " + out).c_str()), 0);
    run_recover("-d " + s.root + "/tmp --all " + out + " --delete", report);
    long lost = 0;
    for (int i = 0; i < BUFFERS; ++i) {
        std::string recovered = read_file(out + "/" + file_name(i));
        if (recovered.empty()) recovered = read_file(s.root + "/home/" + file_name(i)); // not listed
        const long n = characters_lost(typed[i], recovered);
        ASSERT_GE(n, 0) << file_name(i) << " came back as something never typed:\n" << recovered;
        lost += n;
        figures.typed += static_cast<long>(typed[i].size());
    }
    if (sig == SIGKILL)
        EXPECT_LE(lost, SYNC_FREQUENCY);
    else
        EXPECT_EQ(lost, 0) << report;
    figures.lost += lost;
    figures.worst = std::max(figures.worst, lost);
    ++figures.trials;
    pty_close(s);
}

std::string numbered_lines(long n) {
    std::string text;
    for (long i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// One idle trial: pieces typed at the start of a file of lines, a pause, a KILL; gives the
// characters lost (-1 for text never typed).
long idle_trial(std::mt19937& rng, long lines, long& typed_count) {
    const std::string original = numbered_lines(lines);
    PtyOptions o;
    o.args = {"big.txt"};
    o.files = {{"big.txt", original}};
    PtySession s;
    EXPECT_TRUE(pty_start(s, o));
    EXPECT_TRUE(pty_wait_for(s, "line 0", 60000)) << pty_dump(s);
    std::string typed;
    const int pieces = std::uniform_int_distribution<int>(2, 9)(rng);
    for (int p = 0; p < pieces; ++p) {
        const std::string text = random_text(rng);
        pty_send(s, text);
        typed += text;
        pty_settle(s, 250, 60000);
    }
    std::this_thread::sleep_for(std::chrono::seconds(SYNC_IDLE_SECONDS + 1));
    kill(s.pid, SIGKILL);
    EXPECT_TRUE(pty_wait_exit(s)) << pty_dump(s);
    const std::string out = s.root + "/out";
    std::string report;
    EXPECT_EQ(system(("mkdir " + out).c_str()), 0);
    run_recover("-d " + s.root + "/tmp --all " + out + " --delete", report);
    std::string recovered = read_file(out + "/big.txt");
    if (recovered.empty()) recovered = read_file(s.root + "/home/big.txt"); // not listed
    typed_count += static_cast<long>(typed.size());
    pty_close(s);
    return characters_lost(typed, recovered, original);
}

} // namespace

TEST(CrashCampaign, AKillAfterAPauseLosesNothing) {
    const char* wanted = std::getenv("TARN_CRASH_IDLE_LINES");
    std::istringstream sizes(wanted ? wanted : "10000");
    const char* trials_wanted = std::getenv("TARN_CRASH_IDLE_TRIALS");
    const int trials = trials_wanted ? std::atoi(trials_wanted) : 1;
    std::mt19937 rng(20270102);
    for (long lines; sizes >> lines;) {
        long typed = 0, lost = 0;
        for (int t = 0; t < trials; ++t) {
            SCOPED_TRACE(std::to_string(lines) + " lines, trial " + std::to_string(t));
            const long n = idle_trial(rng, lines, typed);
            EXPECT_EQ(n, 0) << (n < 0 ? "the buffer came back as something never typed" : "characters lost");
            lost += std::max(n, 0L);
        }
        std::printf("crash-campaign: idle %ld lines: trials %d, typed %ld, lost %ld\n", lines, trials, typed,
                    lost);
    }
}

TEST(CrashCampaign, WhatIsLostStaysWithinThePromise) {
    const char* wanted = std::getenv("TARN_CRASH_TRIALS");
    const int trials = wanted ? std::atoi(wanted) : 8;
    const int signals[] = {SIGKILL, SIGTERM, SIGHUP, SIGSEGV};
    std::mt19937 rng(20261224);
    std::map<int, Figures> figures;
    for (int t = 0; t < trials; ++t) {
        const int sig = signals[t % 4];
        SCOPED_TRACE("trial " + std::to_string(t) + ", " + strsignal(sig));
        run_trial(rng, sig, figures[sig]);
        if (HasFatalFailure()) return;
    }
    for (const auto& [sig, f] : figures)
        std::printf("crash-campaign: %-4s trials %d, typed %ld, lost %ld (worst trial %ld)\n",
                    sigabbrev_np(sig), f.trials, f.typed, f.lost, f.worst);
}
