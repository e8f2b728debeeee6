// The signals of the POSIX layer. Handlers only set a flag and write a byte to the wake pipe,
// which interrupts the key reader's poll; the reader then reports them as events in ordinary
// context (an interrupt, a hang-up or a termination request, a size change, running again
// after a stop), and the core decides what they mean. The fatal signals are the exception:
// they cannot wait, so their handler gives the terminal back with the prepared bytes and plain
// write calls, then takes the core's crash path.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "console/posix_terminal.h"
#include "console/terminal.h"

volatile std::sig_atomic_t interrupt_requested;
volatile std::sig_atomic_t hangup_signal;
volatile std::sig_atomic_t resize_pending;
volatile std::sig_atomic_t continued;
volatile std::sig_atomic_t continued_pending;
int wake_pipe[2] = {-1, -1};

namespace {

volatile std::sig_atomic_t stopped_by_signal;
CrashPaths crash_paths = {nullptr, nullptr};
alignas(16) char alternate_stack[256 * 1024];

void wake() {
    int saved = errno;
    if (wake_pipe[1] >= 0) {
        char c = 0;
        [[maybe_unused]] ssize_t n = write(wake_pipe[1], &c, 1);
    }
    errno = saved;
}

// While the terminal is lent to a subprocess, its Ctrl-C was meant for that program.
void on_interrupt(int) {
    if (!raw_mode) return;
    interrupt_requested = 1;
    wake();
}

void on_hangup(int sig) {
    hangup_signal = sig;
    wake();
}

void on_resize(int) {
    resize_pending = 1;
    wake();
}

void on_continue(int) {
    continued = 1;
    wake();
}

// A stop sent from outside: the terminal is given back first, as a shell expects of a job.
void on_stop(int) {
    int saved = errno;
    if (raw_mode) {
        restore_from_signal();
        stopped_by_signal = 1;
    }
    signal(SIGTSTP, SIG_DFL);
    // The handler's own signal is blocked while it runs: raised so, it would stay pending and
    // come back to this handler once it is put back, over and over, in a process group that
    // ignores stops (an orphaned one, as a session leader's is). Unblocked, the default action
    // stops the process now, or is dropped there.
    sigset_t stop_signal;
    sigemptyset(&stop_signal);
    sigaddset(&stop_signal, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
    raise(SIGTSTP);
    // Running again here.
    struct sigaction again = {};
    again.sa_handler = on_stop;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    continued = 1;
    wake();
    errno = saved;
}

// Without a crash path the handler returns, and the signal, reset to its default, ends the
// process when the fault happens again.
void on_fatal(int sig) {
    restore_from_signal();
    if (crash_paths.fatal) crash_paths.fatal(sig);
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

} // namespace

// The signals that must leave the terminal usable are caught as soon as it is in raw mode,
// before the first size query, so no size change is missed.
void install_terminal_signals() {
    if (wake_pipe[0] >= 0) return;
    if (pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    stack_t ss = {};
    ss.ss_sp = alternate_stack;
    ss.ss_size = sizeof alternate_stack;
    sigaltstack(&ss, nullptr);
    handle(SIGWINCH, on_resize, SA_RESTART);
    handle(SIGCONT, on_continue, SA_RESTART);
    handle(SIGTSTP, on_stop, SA_RESTART);
    // No SA_RESTART: a read or a wait that blocks must return, so the crash path can run.
    handle(SIGHUP, on_hangup, 0);
    handle(SIGTERM, on_hangup, 0);
    handle(SIGPIPE, SIG_IGN, 0);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL})
        handle(sig, on_fatal, SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
}

void term_install_signal_handlers() {
    install_terminal_signals();
    handle(SIGINT, on_interrupt, SA_RESTART);
}

void term_set_crash_paths(CrashPaths paths) { crash_paths = paths; }

int term_termination_pending() { return hangup_signal; }

// A hang-up or a termination signal comes with nobody left at a box to answer.
bool term_closing() { return false; }

void act_on_termination_now() {
    if (hangup_signal != 0 && crash_paths.termination) crash_paths.termination();
}

void settle_signals() {
    if (!continued) return;
    continued = 0;
    if (raw_mode) {
        enter_raw_mode(); // stopped without a word: the shell may have reset the modes
    } else if (stopped_by_signal) {
        stopped_by_signal = 0;
        term_setup();
    }
    continued_pending = 1;
}

bool signal_event_pending() {
    return hangup_signal != 0 || continued_pending || resize_pending ||
           (interrupt_requested && raw_mode && !terminal_gone);
}

TermInput take_signal_event() {
    settle_signals();
    if (hangup_signal != 0) {
        const int sig = hangup_signal;
        hangup_signal = 0;
        // A terminal that is really gone fails the first write of the crash path, and from
        // then on nothing more is sent.
        return {TermEvent::hang_up, 0, sig};
    }
    if (continued_pending) {
        continued_pending = 0;
        resize_pending = 0;
        return {TermEvent::continued, 0, 0};
    }
    if (resize_pending) {
        resize_pending = 0;
        return {TermEvent::size_changed, 0, 0};
    }
    if (interrupt_requested && raw_mode && !terminal_gone) {
        interrupt_requested = 0;
        return {TermEvent::interrupt, 0, 0};
    }
    return {TermEvent::keys, 0, 0};
}
