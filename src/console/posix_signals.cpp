// The signals of the POSIX layer. Handlers only set a flag and write a byte to the wake pipe,
// which interrupts the key reader's poll; the reader then does the work in ordinary context:
// the interrupt question, the crash path for a hang-up or a termination request, raw mode
// again after a stop. The fatal signals are the exception: they cannot wait, so their handler
// gives the terminal back with the prepared bytes and plain write calls, then crashes.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "command/loop.h"
#include "console/posix_terminal.h"
#include "console/terminal.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"

volatile std::sig_atomic_t interrupt_requested;
volatile std::sig_atomic_t hangup_signal;
volatile std::sig_atomic_t resize_pending;
volatile std::sig_atomic_t continued;
volatile std::sig_atomic_t repaint_pending;
int wake_pipe[2] = {-1, -1};

namespace {

volatile std::sig_atomic_t stopped_by_signal;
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
    screen_size_changed = true;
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

void on_fatal(int sig) {
    restore_from_signal();
    leave_editor(sig);
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// The interrupt question on the message line, answered with y or n.
void ask_interrupt() {
    static const char question[] = "Fatal interrupt encountered. Abort?";
    set_write_position(message_row, 0);
    write_string(question, nullptr, false);
    clear_to_eol();
    move_cursor(message_row, static_cast<int>(sizeof question - 1));
    term_flush();
    for (;;) {
        unsigned char key;
        if (term_read_keys(&key, 1) != 1) continue; // a size change: keep asking
        if (key == 'y' || key == 'Y') leave_editor(SIGINT);
        if (key == 'n' || key == 'N' || key == 7) break;
    }
    message_changed = true;
    redisplay();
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

void term_act_on_termination() {
    static bool acting = false; // a second signal while leaving must not start leaving again
    if (term_termination_pending() && !acting) {
        acting = true;
        int sig = hangup_signal;
        hangup_signal = 0;
        // The crash lines are written even after a hang-up: a terminal that is really gone
        // fails the first write, and from then on nothing more is sent.
        leave_editor(sig);
    }
}

bool term_termination_pending() { return hangup_signal != 0 && !crash_in_progress; }

void service_signals(bool may_ask) {
    term_act_on_termination();
    if (continued) {
        continued = 0;
        if (raw_mode) {
            enter_raw_mode(); // stopped without a word: the shell may have reset the modes
        } else if (stopped_by_signal) {
            stopped_by_signal = 0;
            term_setup();
        }
        screen_size_changed = true;
        repaint_pending = 1;
        resize_pending = 1;
    }
    if (interrupt_requested && may_ask && raw_mode && !terminal_gone) {
        interrupt_requested = 0;
        ask_interrupt();
    }
}
