// Running one program for a benchmark: argv with extra environment variables, its standard input
// and output redirected, timed from start to exit, with its peak resident size.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Outcome {
    double seconds;
    long peak_kb;
    int status;
};

inline Outcome run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const char* in = "/dev/null", const char* out = "/dev/null") {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        if (!freopen(in, "r", stdin) || !freopen(out, "w", stdout) ||
            !freopen("/dev/null", "w", stderr))
            _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (status != 0) std::fprintf(stderr, "%s ended with status %d\n", argv[0].c_str(), status);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, usage.ru_maxrss, status};
}
