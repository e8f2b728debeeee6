// The POSIX form of the running-editor check, with Linux's /proc for the process's program,
// owner and open files. The recover program links this file alone.
#include "system/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The editor's programs are tarn and its test build, tarn-headless.
bool names_an_editor(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return path.compare(slash == std::string::npos ? 0 : slash + 1, 4, "tarn") == 0;
}

bool runs_an_editor(const std::string& proc) {
    char exe[4096];
    const ssize_t n = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
    if (n > 0) return names_an_editor(std::string(exe, static_cast<std::size_t>(n)));
    char argv0[4096] = "";
    if (FILE* f = std::fopen((proc + "/cmdline").c_str(), "r")) {
        const std::size_t got = std::fread(argv0, 1, sizeof argv0 - 1, f);
        argv0[got] = '\0';
        std::fclose(f);
    }
    return names_an_editor(argv0);
}

bool holds_file(const std::string& proc, const struct stat& file) {
    DIR* d = opendir((proc + "/fd").c_str());
    if (!d) return false;
    bool found = false;
    while (const dirent* e = readdir(d)) {
        struct stat st;
        if (e->d_name[0] == '.' || stat((proc + "/fd/" + e->d_name).c_str(), &st) != 0) continue;
        if (st.st_dev == file.st_dev && st.st_ino == file.st_ino) found = true;
    }
    closedir(d);
    return found;
}

} // namespace

bool editor_still_running(std::uint32_t pid, const char* recovery_path) {
    const pid_t p = static_cast<pid_t>(pid);
    if (p <= 0 || p == getpid()) return false;
    if (kill(p, 0) != 0) return false; // gone, or another user's: not this user's editor
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat owner;
    if (stat(proc.c_str(), &owner) != 0) return true; // no /proc: alive is all there is to know
    struct stat file;
    if (stat(recovery_path, &file) != 0) return false;
    return owner.st_uid == getuid() && runs_an_editor(proc) && holds_file(proc, file);
}
