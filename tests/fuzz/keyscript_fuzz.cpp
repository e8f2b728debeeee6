// Fuzz target of the whole editor, driven through the headless build's key scripts. An input
// is the command line (its first line, words split at spaces), then a key script in the
// notation of tests/README.md, then optionally a NUL byte and the contents of a file "a.txt".
// Each input runs in a child process of its own, since the editor's state is process-wide: the
// child gets a fresh HOME, drops root, runs the editor with the consistency check on, and its
// coverage reaches the fuzzer through counters shared with it. A crash, a sanitizer report, a
// failed check or the crash path in the child fails the input; so does a child still running
// after the time limit (TARN_FUZZ_SECONDS, 20 by default).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/loop_state.h"
#include "base/settings.h"
#include "command/start_up.h"
#include "console/virtual_terminal.h"
#include "display/consistency.h"

#include "shared_coverage.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;
// Far below the default taken from the physical memory, so that a huge count is refused quickly.
constexpr std::int32_t FUZZ_MAX_LINES = 200000;

fs::path work_dir;

struct Input {
    std::vector<std::string> args;
    std::string script;
    bool has_file = false;
    std::string file;
};

Input split_input(std::string_view data) {
    Input in;
    const std::size_t eol = data.find('\n');
    std::string_view line = eol == std::string_view::npos ? data : data.substr(0, eol);
    data.remove_prefix(eol == std::string_view::npos ? data.size() : eol + 1);
    for (std::size_t at = 0; at < line.size();) {
        std::size_t space = line.find(' ', at);
        if (space == std::string_view::npos) space = line.size();
        if (space > at) in.args.emplace_back(line.substr(at, space - at));
        at = space + 1;
    }
    const std::size_t nul = data.find('\0');
    in.script = data.substr(0, nul);
    if (nul != std::string_view::npos) {
        in.has_file = true;
        in.file = data.substr(nul + 1);
    }
    return in;
}

void script_exhausted() {
    check_consistency();
    std::_Exit(0);
}

// The editor leaves through exit(), whose handlers include the fuzzer's own complaint; the
// child's status says only whether the crash path ran.
void editor_left() {
    std::fflush(stdout);
    std::_Exit(crash_in_progress ? 70 : 0);
}

void set_environment(const fs::path& home) {
    clearenv();
    setenv("HOME", home.c_str(), 1);
    setenv("TEMP", (work_dir / "tmp").c_str(), 1);
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("TERM", "dumb", 1);
}

void drop_root() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(71);
}

unsigned time_limit_seconds() {
    const char* limit = std::getenv("TARN_FUZZ_SECONDS");
    return limit ? static_cast<unsigned>(std::atoi(limit)) : 20;
}

[[noreturn]] void run_child(Input& in) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    if (!std::getenv("TARN_FUZZ_SHOW_OUTPUT")) dup2(null, 1); // what the editor prints on its way out
    drop_root();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    alarm(time_limit_seconds());
    const rlimit processes{32, 32}, file_size{1 << 26, 1 << 26};
    setrlimit(RLIMIT_NPROC, &processes);
    setrlimit(RLIMIT_FSIZE, &file_size);
    const fs::path home = work_dir / "home";
    if (chdir(home.c_str()) != 0) _exit(71);
    set_environment(home);
    std::string error;
    if (!parse_key_script(in.script, vterm.script, error)) _exit(0);
    vterm.on_exhausted = script_exhausted;
    virtual_terminal_reset(24, 80);
    consistency_checks = true;
    max_lines = FUZZ_MAX_LINES;
    std::atexit(editor_left);
    std::vector<char*> argv{const_cast<char*>("tarn")};
    for (std::string& a : in.args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    tarn_main(static_cast<int>(argv.size() - 1), argv.data());
    std::_Exit(0);
}

// A fresh HOME and TEMP for the next child, owned by the user the child runs as.
void prepare_dirs(const Input& in) {
    for (const char* name : {"home", "tmp"}) {
        fs::path dir = work_dir / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (geteuid() == 0 && chown(dir.c_str(), NOBODY, NOBODY) != 0) std::abort();
    }
    if (!in.has_file) return;
    const fs::path file = work_dir / "home" / "a.txt";
    std::ofstream(file, std::ios::binary) << in.file;
    if (geteuid() == 0 && chown(file.c_str(), NOBODY, NOBODY) != 0) std::abort();
}

// Waits for the child; false when it must count as a failure. The child's own alarm does not
// reach a process it forked, nor one that blocks or handles the signal: past the limit (and a
// second of grace) the parent ends the whole group itself.
bool child_succeeded(pid_t pid) {
    int status = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_seconds() + 1);
    bool hung = false;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            hung = true;
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(2000);
    }
    kill(-pid, SIGKILL); // whatever the editor started and left behind
    if (hung) {
        std::fprintf(stderr, "keyscript fuzz: the editor still ran at the time limit (a hang)\n");
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status))
        std::fprintf(stderr, "keyscript fuzz: the editor exited with status %d%s\n", WEXITSTATUS(status),
                     WEXITSTATUS(status) == 70 ? " (its crash path)" : "");
    else if (WTERMSIG(status) == SIGALRM)
        std::fprintf(stderr, "keyscript fuzz: the editor still ran at the time limit (a hang)\n");
    else
        std::fprintf(stderr, "keyscript fuzz: the editor died of signal %d\n", WTERMSIG(status));
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    share_coverage_counters();
    char tmpl[] = "/tmp/tarn-keyscript-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    work_dir = tmpl;
    if (geteuid() == 0 && chown(tmpl, NOBODY, NOBODY) != 0) std::abort();
    std::atexit([] { fs::remove_all(work_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in = split_input(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    std::vector<ScriptEvent> events;
    if (!parse_key_script(in.script, events, error)) return -1;
    prepare_dirs(in);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) run_child(in);
    if (!child_succeeded(pid)) std::abort();

    return 0;
}
