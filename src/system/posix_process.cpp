// Running programs on a POSIX system through posix_spawn. The editor ignores SIGPIPE for its
// own sake, and an ignored signal would survive the exec, so that `producer | head` would fill
// the output with write errors: every program gets the dispositions and mask a shell gives it.
#include "system/files.h"
#include "system/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        sigset_t signals;
        sigemptyset(&signals);
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH})
            sigaddset(&signals, sig);
        posix_spawnattr_setsigdefault(&attr, &signals);
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attr, &signals);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

// The program's standard descriptors, set up in the child only: the null device for a quiet
// run (its exit status is all that is wanted), else the descriptors the run names.
struct StandardDescriptors {
    posix_spawn_file_actions_t actions;
    explicit StandardDescriptors(const ProgramRun& run) {
        posix_spawn_file_actions_init(&actions);
        if (run.quiet) {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            return;
        }
        if (run.input >= 0) posix_spawn_file_actions_adddup2(&actions, run.input, 0);
        if (run.output >= 0) {
            posix_spawn_file_actions_adddup2(&actions, run.output, 1);
            posix_spawn_file_actions_adddup2(&actions, run.output, 2);
        }
    }
    StandardDescriptors(const StandardDescriptors&) = delete;
    StandardDescriptors& operator=(const StandardDescriptors&) = delete;
    ~StandardDescriptors() { posix_spawn_file_actions_destroy(&actions); }
};

} // namespace

int run_program(const ProgramRun& run, int* error) {
    SpawnAttributes attributes;
    StandardDescriptors descriptors(run);
    const posix_spawn_file_actions_t* actions = &descriptors.actions;
    char* const* environment = run.environment ? run.environment : environ;
    pid_t child;
    const int failed =
        run.search_path
            ? posix_spawnp(&child, run.path, actions, &attributes.attr, run.argv, environment)
            : posix_spawn(&child, run.path, actions, &attributes.attr, run.argv, environment);
    if (failed != 0) {
        *error = failed;
        return -1;
    }
    int status = 0;
    // The hook runs before each wait as well: a signal that came before the wait began broke
    // no call, and must not wait for the program to end.
    for (;;) {
        if (on_interrupted_call) on_interrupted_call();
        if (waitpid(child, &status, 0) >= 0) break;
        if (errno != EINTR) {
            *error = errno;
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long process_id() { return getpid(); }

char** process_environment() { return environ; }

const char* environment_value(const char* name) { return std::getenv(name); }
