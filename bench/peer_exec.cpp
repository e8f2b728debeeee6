// Runs one program for the peer benchmark and reports what the program itself spent: the monotonic
// clock when it was forked and when it ended, its user and system CPU time and its peak resident
// size. The peers script cannot take these from its own children: a child forked from Python
// carries the interpreter's resident high-water mark into its rusage, so the program is forked
// from this small process instead, which stays in the terminal's session and foreground group.
//   peer_exec REPORT PROGRAM [ARGS...]
// REPORT receives one line: "start_ns end_ns user_us system_us maxrss_kb status".
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long microseconds(const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; }

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peer_exec REPORT PROGRAM [ARGS...]\n");
        return 2;
    }
    const long long start = monotonic_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    const long long end = monotonic_ns();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* report = std::fopen(argv[1], "w");
    if (!report) {
        std::perror(argv[1]);
        return 2;
    }
    std::fprintf(report, "%lld %lld %lld %lld %ld %d\n", start, end, microseconds(usage.ru_utime),
                 microseconds(usage.ru_stime), usage.ru_maxrss, code);
    std::fclose(report);
    return code;
}
