// Set-up and restoration of the terminal: the terminal found through TERM and terminfo (the
// ANSI forms when terminfo does not know it), raw mode, the alternate screen, keypad mode,
// bracketed paste, the mouse modes and the title, and the way back on every path. The bytes
// that give the terminal back are prepared once at set-up, so the fatal-signal path can send
// them with plain write calls.
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "base/settings.h"
#include "console/posix_terminal.h"
#include "console/terminal.h"

TerminalCaps caps;
int tty_in = 0;
int tty_out = 1;
bool raw_mode;
bool terminal_gone;
bool utf8_glyphs;
bool utf8_text;

void term_set_text_mode(bool utf8) { utf8_text = utf8; }

namespace {

termios saved_termios;
bool termios_saved;
bool caps_loaded;
char restore_bytes[256];
std::size_t restore_length;
bool push_title;                               // the editor keeps the title stack itself
volatile std::sig_atomic_t mouse_reports_sent; // the terminal reports the mouse now

constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// The forms of an ANSI (ECMA-48) terminal with xterm's alternate screen and keypad modes.
constexpr TerminalCaps ansi_caps = {
    "\x1b[%i%p1%d;%p2%dH", "\x1b[K", "\x1b[H\x1b[2J", "\x1b[%i%p1%d;%p2%dr", "\n", "\x1bM",
    "\x1b[%p1%dL", "\x1b[%p1%dM", "\x1b[?1049h", "\x1b[?1049l", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>",
    "\x1b[?25h", "\a", 24, 80, nullptr, nullptr, nullptr, false, false, 8,
};

// A string of the terminal's entry, as term.h names it: the entry is read in place, where a
// lookup by name (tigetstr) would first build ncurses' table of every capability's name. Null
// when the terminal lacks it or its entry cancels it. Only once setupterm has succeeded.
const char* cap(const char* s) { return s == reinterpret_cast<const char*>(-1) ? nullptr : s; }

// Terminals whose title is set with xterm's sequence, though terminfo gives them no status line.
constexpr const char* xterm_family[] = {"xterm", "rxvt", "alacritty", "kitty", "foot", "vte", "gnome",
                                        "konsole", "wezterm", "st-"};

// Terminals that keep a stack of titles besides xterm's family.
constexpr const char* title_stack_family[] = {"tmux"};

bool in_family(const char* term, std::span<const char* const> family) {
    for (const char* name : family)
        if (term != nullptr && std::strncmp(term, name, std::strlen(name)) == 0) return true;
    return false;
}

// The title: terminfo's status line when the terminal has one, else xterm's forms for its family.
// Where the terminal keeps a stack of titles (xterm's family and tmux, whose status line is
// its pane title) the old title is pushed at set-up and popped at the end: tmux's "dsl" would
// only empty it.
void load_title_caps(const char* term) {
    const bool status_line = caps.terminfo && has_status_line > 0 && cap(to_status_line) != nullptr &&
                             cap(from_status_line) != nullptr;
    const bool xterm = in_family(term, xterm_family);
    if (status_line) {
        caps.tsl = cap(to_status_line);
        caps.fsl = cap(from_status_line);
        caps.dsl = cap(dis_status_line);
    } else if (xterm) {
        caps.tsl = "\x1b]2;";
        caps.fsl = "\a";
    } else {
        return;
    }
    caps.title_stack = xterm || in_family(term, title_stack_family);
    // xterm's own entries push the title with the alternate screen and pop it on leaving.
    push_title = caps.title_stack &&
                 (caps.smcup == nullptr || caps.rmcup == nullptr ||
                  std::strstr(caps.smcup, "\x1b[22;") == nullptr ||
                  std::strstr(caps.rmcup, "\x1b[23;") == nullptr);
}


// The terminal's colours as terminfo counts them, taken as the 8, 16 or 256 the display uses;
// a terminal that cannot set a foreground colour has none.
int colour_count() {
    int n = max_colors;
    if (n < 8 || (cap(set_a_foreground) == nullptr && cap(set_foreground) == nullptr)) return 0;
    return n >= 256 ? 256 : n >= 16 ? 16 : 8;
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
        caps = {cap(cursor_address), cap(clr_eol), cap(clear_screen), cap(change_scroll_region),
                cap(scroll_forward), cap(scroll_reverse), cap(parm_insert_line), cap(parm_delete_line),
                cap(enter_ca_mode), cap(exit_ca_mode), cap(keypad_xmit), cap(keypad_local),
                cap(cursor_normal), cap(bell), lines, columns,
                nullptr, nullptr, nullptr, false, true, colour_count()};
        if (caps.cup == nullptr) refuse("cannot position the cursor on a terminal of type \"", term);
        if (caps.el == nullptr) caps.el = ansi_caps.el;
        if (caps.clear == nullptr) caps.clear = ansi_caps.clear;
        if (caps.bel == nullptr) caps.bel = ansi_caps.bel;
        if (caps.ind == nullptr) caps.ind = ansi_caps.ind;
    }
    load_cursor_caps(caps.terminfo);
    load_title_caps(term);
    utf8_glyphs = term_locale_utf8();
    caps_loaded = true;
}

void append_restore(const char* s) {
    if (s == nullptr) return;
    restore_length += expand_cap(s, restore_bytes + restore_length, sizeof restore_bytes - restore_length);
}

constexpr const char* TITLE_PUSH = "\x1b[22;0t";
constexpr const char* TITLE_POP = "\x1b[23;0t";
constexpr const char* PASTE_ON = "\x1b[?2004h";

// Normal attributes, no paste markers, keypad off, the normal screen, the old title, the
// cursor shown. The mouse reports are turned off before them when they are on.
void prepare_restore_bytes() {
    restore_length = 0;
    append_restore("\x1b[m\x1b[?2004l");
    append_restore(caps.rmkx);
    append_restore(caps.rmcup);
    append_restore(caps.title_stack ? (push_title ? TITLE_POP : nullptr) : caps.dsl);
    append_restore(caps.cnorm);
}

constexpr std::size_t RESTORE_ROOM = sizeof MOUSE_OFF + sizeof restore_bytes;

// The bytes that give the terminal back into out (RESTORE_ROOM bytes), the end of the mouse
// reports first when they are on; their length. Only async-signal-safe calls.
std::size_t take_restore_bytes(char* out) {
    std::size_t n = 0;
    if (mouse_reports_sent) {
        n = sizeof MOUSE_OFF - 1;
        std::memcpy(out, MOUSE_OFF, n);
    }
    mouse_reports_sent = 0;
    std::memcpy(out + n, restore_bytes, restore_length);
    return n + restore_length;
}

// Only async-signal-safe calls: the fatal-signal path runs it inside the handler.
void send_restore_bytes() {
    if (terminal_gone) return;
    char bytes[RESTORE_ROOM];
    write_to_terminal(bytes, take_restore_bytes(bytes));
}

} // namespace

// Press and release (1000), motion while a button is held (1002), in the SGR form (1006); sent
// only when the setting changes what the terminal does, so a session without the mouse never
// mentions it.
void send_mouse_mode() {
    if ((mouse_on != 0) == (mouse_reports_sent != 0)) return;
    out_cap(mouse_on ? MOUSE_ON : MOUSE_OFF);
    mouse_reports_sent = mouse_on != 0;
}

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
    // Raw mode taken again after a stop that gave nothing back keeps the title pushed then:
    // one pop at the end must find the user's title. An smcup that pushes it pushes again, so
    // its earlier push is taken back first.
    if (caps.title_stack && !raw_mode && push_title) out_cap(TITLE_PUSH);
    if (caps.title_stack && raw_mode && !push_title) out_cap(TITLE_POP);
    raw_mode = true;
    out_cap(caps.smcup);
    out_cap(caps.smkx);
    out_cap(PASTE_ON);
    send_mouse_mode();
    forget_attribute();
    forget_title();
    forget_terminal_cursor();
    term_flush();
}

void term_setup() {
    if (raw_mode) { // run again for a changed setting: only the mouse modes depend on one
        send_mouse_mode();
        term_flush();
        return;
    }
    if (!isatty(tty_in)) refuse("standard input is not a terminal", nullptr);
    if (!isatty(tty_out)) refuse("standard output is not a terminal", nullptr);
    if (!caps_loaded) load_caps();
    if (!termios_saved) {
        if (tcgetattr(tty_in, &saved_termios) != 0) refuse("cannot read the terminal's modes", nullptr);
        termios_saved = true;
        std::atexit(send_held_output); // what the way out printed last still reaches the terminal
        hold_first_screen();
    }
    prepare_restore_bytes();
    install_terminal_signals();
    enter_raw_mode();
}

// The last screen change and the bytes that give the terminal back go out in one write.
void term_restore() {
    if (!raw_mode) return;
    char bytes[RESTORE_ROOM];
    send_held_output_then(bytes, take_restore_bytes(bytes));
    raw_mode = false;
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
    send_restore_bytes();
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

// A terminal has no dialog boxes of its own: the core asks on the message line.
const char* term_yes_no_box(const char*, const char*) { return nullptr; }
bool term_save_as_box(const char*, char*, int) { return false; }

int term_colours() {
    if (!caps_loaded) load_caps();
    return caps.colours;
}
