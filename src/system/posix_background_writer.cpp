// The child process that rewrites the recovery file. Between fork and _exit the child touches
// nothing the editor owns outside its own copy of memory: no terminal, no stdio flush, none of
// the editor's signal handlers (a fault in the child must not run the crash path, which would
// delete the files it exists to keep).
#include "system/background_writer.h"
#include "system/files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

pid_t writer = -1;
int report_fd = -1;  // the parent's end of the pipe the child reports through
int written_fd = -1; // the file the child writes, the recovery file once it is renamed

std::string temporary_of(const char* path) { return std::string(path) + "+"; }

// Signals that would stop the child before it renames (a hang-up of the terminal, a ^C sent to
// the process group) are ignored; faults get the default action.
void child_signals() {
    on_interrupted_call = nullptr; // the editor's check for a termination is the editor's alone
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGPIPE, SIGXFSZ}) signal(sig, SIG_IGN);
}

// All n bytes through transfer (read or write) on the report pipe, going on when a signal
// breaks the call; false at an error or an early end.
template <class Byte, class Transfer>
bool transfer_all(Transfer transfer, int fd, Byte* p, std::size_t n) {
    while (n > 0) {
        const ssize_t k = transfer(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool send_report(int fd, const void* data, std::size_t n) {
    return transfer_all(::write, fd, static_cast<const char*>(data), n);
}

[[noreturn]] void run_child(const char* path, int replaced_fd, BackgroundWork work, int report) {
    child_signals();
    const std::string temporary = temporary_of(path);
    std::vector<std::uint32_t> words;
    int error = work(written_fd, words);
    if (error == 0 && std::rename(temporary.c_str(), path) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
    } else {
        // Emptying the replaced file only spares the editor the freeing of its pages: a failure
        // costs nothing.
        [[maybe_unused]] const int emptied = ftruncate(replaced_fd, 0);
    }
    const std::uint32_t head[2] = {static_cast<std::uint32_t>(error), static_cast<std::uint32_t>(words.size())};
    if (send_report(report, head, sizeof head) && error == 0)
        send_report(report, words.data(), words.size() * sizeof words[0]);
    _exit(error == 0 ? 0 : 1);
}

bool take_report(int fd, void* data, std::size_t n) {
    return transfer_all(::read, fd, static_cast<char*>(data), n);
}

// The report of a child that has ended; one that ended without a report failed.
void read_report(BackgroundOutcome& outcome) {
    std::uint32_t head[2] = {EIO, 0};
    if (!take_report(report_fd, head, sizeof head)) head[0] = EIO;
    outcome.error = static_cast<int>(head[0]);
    outcome.words.assign(outcome.error == 0 ? head[1] : 0, 0);
    if (!outcome.words.empty() &&
        !take_report(report_fd, outcome.words.data(), outcome.words.size() * sizeof outcome.words[0]))
        outcome.error = EIO;
}

} // namespace

bool background_start(const char* path, int replaced_fd, BackgroundWork work) {
    // The name is the recovery file's, itself made exclusively, and a "+": what is found there
    // is a child's leftover or was put there by someone else, and is never written through.
    const std::string temporary = temporary_of(path);
    unlink(temporary.c_str());
    written_fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (written_fd < 0) return false;
    int ends[2];
    pid_t pid = -1;
    if (pipe2(ends, O_CLOEXEC) == 0 && (pid = fork()) < 0) {
        close(ends[0]);
        close(ends[1]);
    }
    if (pid < 0) {
        const int error = errno;
        close(written_fd);
        written_fd = -1;
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    if (pid == 0) {
        close(ends[0]);
        run_child(path, replaced_fd, work, ends[1]);
    }
    close(ends[1]);
    writer = pid;
    report_fd = ends[0];
    return true;
}

bool background_busy() { return writer > 0; }

bool background_finish(bool wait, BackgroundOutcome& outcome) {
    if (writer <= 0) return false;
    // The child reports only when it is done, so its pipe has something to read (the report,
    // or the end of a child that died) exactly when it is.
    pollfd ready{report_fd, POLLIN, 0};
    if (!wait && poll(&ready, 1, 0) <= 0) return false;
    read_report(outcome);
    int status = 0;
    pid_t got;
    while ((got = waitpid(writer, &status, 0)) < 0 && errno == EINTR) {
    }
    if (outcome.error == 0 && (got < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
        outcome.error = EIO;
    if (outcome.error == 0)
        outcome.fd = written_fd;
    else
        close(written_fd);
    written_fd = -1;
    close(report_fd);
    report_fd = -1;
    writer = -1;
    return true;
}

void background_stop(const char* path) {
    if (writer <= 0) return;
    kill(writer, SIGKILL);
    BackgroundOutcome ended;
    background_finish(true, ended);
    if (ended.fd >= 0) close(ended.fd);
    unlink(temporary_of(path).c_str());
}
