// Set-up and restoration of the terminal: the terminal found through TERM and terminfo (the
// ANSI forms when terminfo does not know it), raw mode, the alternate screen and keypad mode,
// and the way back on every path. The bytes that give the terminal back are prepared once at
// set-up, so the fatal-signal path can send them with plain write calls.
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/posix_terminal.h"
#include "console/terminal.h"

TerminalCaps caps;
int tty_in = 0;
int tty_out = 1;
bool raw_mode;
bool terminal_gone;
bool utf8_glyphs;

namespace {

termios saved_termios;
bool termios_saved;
bool caps_loaded;
char restore_bytes[256];
std::size_t restore_length;

// The forms of an ANSI (ECMA-48) terminal with xterm's alternate screen and keypad modes.
constexpr TerminalCaps ansi_caps = {
    "\x1b[%i%p1%d;%p2%dH", "\x1b[K", "\x1b[H\x1b[2J", "\x1b[%i%p1%d;%p2%dr", "\n", "\x1bM",
    "\x1b[%p1%dL", "\x1b[%p1%dM", "\x1b[?1049h", "\x1b[?1049l", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>",
    "\x1b[?25h", "\a", 24, 80,
};

const char* cap(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

[[noreturn]] void refuse(const char* why, const char* term) {
    std::fprintf(stderr, "tarn: %s%s%s\n", why, term ? term : "", term ? "\"" : "");
    std::exit(1);
}

void load_caps() {
    const char* term = std::getenv("TERM");
    int err = 0;
    if (term == nullptr || *term == '\0' || setupterm(nullptr, tty_out, &err) != 0) {
        caps = ansi_caps;
    } else {
        caps = {cap("cup"), cap("el"), cap("clear"), cap("csr"), cap("ind"), cap("ri"),
                cap("il"), cap("dl"), cap("smcup"), cap("rmcup"), cap("smkx"), cap("rmkx"),
                cap("cnorm"), cap("bel"), tigetnum("lines"), tigetnum("cols")};
        if (caps.cup == nullptr) refuse("cannot position the cursor on a terminal of type \"", term);
        if (caps.el == nullptr) caps.el = ansi_caps.el;
        if (caps.clear == nullptr) caps.clear = ansi_caps.clear;
        if (caps.bel == nullptr) caps.bel = ansi_caps.bel;
        if (caps.ind == nullptr) caps.ind = ansi_caps.ind;
    }
    locale_t here = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (here != static_cast<locale_t>(0)) {
        utf8_glyphs = std::strcmp(nl_langinfo_l(CODESET, here), "UTF-8") == 0;
        freelocale(here);
    }
    caps_loaded = true;
}

void append_restore(const char* s) {
    if (s == nullptr) return;
    std::size_t n = std::strlen(s);
    if (restore_length + n >= sizeof restore_bytes) return;
    std::memcpy(restore_bytes + restore_length, s, n);
    restore_length += n;
}

// Normal attributes, keypad off, the normal screen, the cursor shown.
void prepare_restore_bytes() {
    restore_length = 0;
    append_restore("\x1b[m");
    append_restore(caps.rmkx);
    append_restore(caps.rmcup);
    append_restore(caps.cnorm);
}

} // namespace

void enter_raw_mode() {
    termios raw = saved_termios;
    // Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys of the editor, not signals or flow control.
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSADRAIN, not TCSAFLUSH: keys typed while the editor starts are kept.
    while (tcsetattr(tty_in, TCSADRAIN, &raw) != 0 && errno == EINTR) {
    }
    raw_mode = true;
    out_cap(caps.smcup);
    out_cap(caps.smkx);
    forget_attribute();
    term_flush();
}

void term_setup() {
    if (raw_mode) return;
    if (!isatty(tty_in)) refuse("standard input is not a terminal", nullptr);
    if (!isatty(tty_out)) refuse("standard output is not a terminal", nullptr);
    if (!caps_loaded) load_caps();
    if (!termios_saved) {
        if (tcgetattr(tty_in, &saved_termios) != 0) refuse("cannot read the terminal's modes", nullptr);
        termios_saved = true;
        std::atexit(term_flush); // what the way out printed last still reaches the terminal
    }
    prepare_restore_bytes();
    install_terminal_signals();
    enter_raw_mode();
}

void term_restore() {
    if (!raw_mode) return;
    term_flush();
    raw_mode = false;
    if (!terminal_gone) write_all(restore_bytes, restore_length);
    while (tcsetattr(tty_in, TCSADRAIN, &saved_termios) != 0 && errno == EINTR) {
    }
}

void term_child_interruptible(bool on) {
    static struct sigaction editor_interrupt;
    static bool lent = false;
    if (on == lent || !raw_mode) return;
    termios modes;
    if (tcgetattr(tty_in, &modes) != 0) return;
    if (on) {
        // The editor ignores the signal first, so it is never its own interrupt; the program
        // gets the default action (spawning resets it). Only the interrupt key is turned on.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGINT, &ignore, &editor_interrupt);
        modes.c_lflag |= ISIG;
        modes.c_cc[VINTR] = saved_termios.c_cc[VINTR];
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    } else {
        modes.c_lflag &= ~ISIG;
    }
    while (tcsetattr(tty_in, TCSANOW, &modes) != 0 && errno == EINTR) {
    }
    if (!on) sigaction(SIGINT, &editor_interrupt, nullptr);
    lent = on;
}

// Only async-signal-safe calls: the fatal-signal path runs it inside the handler.
void restore_from_signal() {
    if (!raw_mode) return;
    raw_mode = false;
    if (!terminal_gone) write_all(restore_bytes, restore_length);
    tcsetattr(tty_in, TCSANOW, &saved_termios);
}

// pause-tarn: the terminal is given back, the whole process group stops as a job does, and on
// SIGCONT raw mode and the alternate screen return and the size is read again, because the
// terminal may have been resized or reused meanwhile.
void term_suspend() {
    term_restore();
    struct sigaction stop = {}, old = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &old);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &old, nullptr);
    continued = 0;
    term_setup(); // the caller reads the size again and redraws everything
}
