// The pseudo-terminal harness: forkpty starts tarn as the session leader of a fresh terminal,
// so size changes and hang-ups reach it as they would from a terminal emulator; everything it
// writes is fed to libvterm, which also answers the few queries a program may send.
#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Called by libvterm from inside vterm_input_write, so the flags change while feed runs. user is
// the session that pty_start registered.
int on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<PtySession*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) session->altscreen = value->boolean;
    if (prop == VTERM_PROP_MOUSE) session->mouse = value->number;
    if (prop == VTERM_PROP_TITLE) session->title = value->string;
    return 1;
}

// Answers to terminal queries go into the master, where the program reads them as if they were
// typed. After pty_hang_up the master is -1 and the answer is dropped.
void on_output(const char* s, size_t len, void* user) {
    auto* session = static_cast<PtySession*>(user);
    if (session->master >= 0) [[maybe_unused]] ssize_t n = write(session->master, s, len);
}

// The fourth slot is the property callback. Cells and cursor need none, since pty_cell and
// pty_cursor ask libvterm when a test looks.
const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, on_termprop, nullptr,
                                        nullptr, nullptr, nullptr};

// The environment is built from nothing rather than inherited, so the settings of whoever runs the
// tests don't reach the program, apart from the sanitizer options.
std::vector<std::string> child_env(const PtySession& s, const PtyOptions& o) {
    std::vector<std::string> env = {
        "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + s.root + "/home", "TEMP=" + s.root + "/tmp",
        "TMPDIR=" + s.root + "/tmp",         "SHELL=/bin/sh",            "TERM=xterm-256color",
        "LANG=C.UTF-8",
    };
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    for (const auto& [name, value] : o.env) {
        const std::string prefix = name + "=";
        // The old entry goes first, so that a name appears once. The "=" belongs to the prefix:
        // replacing TERM must not remove a longer name that begins with it.
        std::erase_if(env, [&prefix](const std::string& e) { return e.starts_with(prefix); });
        env.push_back(name + "=" + value);
    }
    return env;
}

// Runs in the forked child and must not return into the test. It leaves through _exit, which skips
// the exit handlers and stdio buffers copied from the parent; 126 or 127 then shows up as
// exit_status.
[[noreturn]] void exec_child(const PtySession& s, const PtyOptions& o) {
    std::vector<std::string> env = child_env(s, o);
    std::string program = o.program.empty() ? TARN_BINARY : o.program;
    std::vector<std::string> args = o.args;
    // argv and envp only point into program, args and env, so those strings must not change once
    // their addresses are taken.
    std::vector<char*> argv = {program.data()}, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (chdir((s.root + "/home").c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

void feed(PtySession& s, const char* bytes, ssize_t n) {
    s.bytes_received += n;
    if (s.keep_received) s.received.append(bytes, static_cast<std::size_t>(n));
    s.writes_received++;
    vterm_input_write(s.vt, bytes, static_cast<size_t>(n));
}

// Folds both ways of ending into one number, as a shell does: exit(3) gives 3, SIGKILL gives 128 +
// 9 = 137.
void reap(PtySession& s, int status) {
    s.exited = true;
    s.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// The session's address is handed to libvterm here, so s must stay where it is until pty_close.
bool pty_start(PtySession& s, const PtyOptions& o) {
    std::string pattern = (fs::temp_directory_path() / "tarn-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    s.root = pattern;
    fs::create_directories(s.root + "/home");
    fs::create_directories(s.root + "/tmp");
    for (const auto& [path, text] : o.files) {
        fs::path p = fs::path(s.root) / "home" / path;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    s.rows = o.rows;
    s.cols = o.cols;
    winsize ws = {static_cast<unsigned short>(o.rows), static_cast<unsigned short>(o.cols), 0, 0};
    if (openpty(&s.master, &s.slave, nullptr, nullptr, &ws) != 0) return false;
    // Read before the fork, while no program can have changed the modes yet.
    tcgetattr(s.slave, &s.modes_before);
    s.pid = fork();
    if (s.pid == 0) {
        close(s.master);
        // Only a session leader without a controlling terminal can take one, so setsid has to come
        // before TIOCSCTTY.
        setsid();
        ioctl(s.slave, TIOCSCTTY, 0);
        dup2(s.slave, 0);
        dup2(s.slave, 1);
        dup2(s.slave, 2);
        // A slave numbered 0 to 2 is itself one of the standard streams and must stay open.
        if (s.slave > 2) close(s.slave);
        exec_child(s, o);
    }
    // With a non-blocking master, a full input queue makes the write in pty_send fail instead of
    // hanging the test.
    fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
    s.vt = vterm_new(o.rows, o.cols);
    vterm_set_utf8(s.vt, 1);
    vterm_output_set_callback(s.vt, on_output, &s);
    s.screen = vterm_obtain_screen(s.vt);
    vterm_screen_set_callbacks(s.screen, &callbacks, &s);
    vterm_screen_enable_altscreen(s.screen, 1);
    vterm_screen_reset(s.screen, 1);
    return s.pid > 0;
}

void pty_send(PtySession& s, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(s.master, bytes.data() + done, bytes.size() - done);
        // Reading output between attempts lets a program that is blocked on its own writes go on
        // and take more input.
        if (n > 0) done += static_cast<std::size_t>(n);
        else pty_pump(s, 10);
    }
}

void vterm_input_write_for_test(PtySession& s, const std::string& bytes) {
    vterm_input_write(s.vt, bytes.data(), bytes.size());
}

bool pty_pump(PtySession& s, int ms) {
    bool got = false;
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    char buf[8192];
    for (;;) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        pollfd p = {s.master, POLLIN, 0};
        // Only the first poll waits; once something has come, the loop just drains what is ready.
        // The clamp matters because poll takes a negative timeout as forever.
        if (poll(&p, 1, got ? 0 : std::max(left, 0)) <= 0) break;
        ssize_t n = read(s.master, buf, sizeof buf);
        if (n <= 0) break;
        feed(s, buf, n);
        got = true;
    }
    return got;
}

// The time limit is checked between pumps, so the last one may run past it.
void pty_settle(PtySession& s, int quiet_ms, int timeout_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end && pty_pump(s, quiet_ms)) {
    }
}

bool pty_wait_for(PtySession& s, const std::string& text, int timeout_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The screen is searched before the clock is checked, so output from the last pump still
        // counts. Text already showing matches at once, and it must lie within one row.
        for (int r = 0; r < s.rows; r++)
            if (pty_row(s, r).find(text) != std::string::npos) return true;
        if (Clock::now() >= end) return false;
        pty_pump(s, 20);
    }
}

void pty_keys(PtySession& s, const std::string& bytes) {
    // Taken before sending, because pty_send may itself read the answer. The wait below lasts at
    // most about 300 * 10 ms = 3 s.
    long before = s.bytes_received;
    pty_send(s, bytes);
    for (int i = 0; i < 300 && s.bytes_received == before; i++) pty_pump(s, 10);
    pty_settle(s);
}

void pty_resize(PtySession& s, int rows, int cols) {
    s.rows = rows;
    s.cols = cols;
    // The emulator changes size first, so that the redraw set off by the ioctl is decoded at the
    // new size.
    vterm_set_size(s.vt, rows, cols);
    winsize ws = {static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    ioctl(s.master, TIOCSWINSZ, &ws); // the kernel sends SIGWINCH to the editor
}

bool pty_wait_exit(PtySession& s, int timeout_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!s.exited) {
        int status = 0;
        if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
            reap(s, status);
            break;
        }
        if (Clock::now() >= end) return false;
        // A program blocked on a full terminal could never end, so its output is read while
        // waiting.
        if (s.master >= 0) pty_pump(s, 10);
        else usleep(10000);
    }
    // Last words written just before the end may still be queued; they are put on the screen here.
    if (s.master >= 0) pty_pump(s, 0);
    return true;
}

void pty_hang_up(PtySession& s) {
    close(s.master);
    s.master = -1;
    // The test's own copy of the slave would keep the terminal alive; a hang-up closes it.
    close(s.slave);
    s.slave = -1;
}

void pty_close(PtySession& s) {
    // A process already reaped is not signalled, as its id may belong to another by now.
    if (s.pid > 0 && !s.exited) {
        kill(s.pid, SIGKILL);
        int status = 0;
        waitpid(s.pid, &status, 0);
        reap(s, status);
    }
    if (s.master >= 0) close(s.master);
    if (s.slave >= 0) close(s.slave);
    s.master = s.slave = -1;
    if (s.vt) vterm_free(s.vt);
    s.vt = nullptr;
    std::error_code ec;
    if (!s.root.empty()) fs::remove_all(s.root, ec);
}

// A position outside the screen gives a default cell with empty text. Colours that are not palette
// indexes also stay -1.
PtyCell pty_cell(const PtySession& s, int row, int col) {
    PtyCell c;
    VTermScreenCell cell;
    VTermPos pos = {row, col};
    if (!vterm_screen_get_cell(s.screen, pos, &cell)) return c;
    // A cell may hold a base character and combining ones; each is encoded as UTF-8. U+00E9
    // becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; i++) {
        uint32_t u = cell.chars[i];
        if (u < 0x80) c.text += static_cast<char>(u);
        else if (u < 0x800) c.text += {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
        else if (u < 0x10000)
            c.text += {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (u & 0x3F))};
        else
            c.text += {static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
                       static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
    }
    c.width = cell.width;
    if (c.text.empty()) c.text = " ";
    if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.fg)) c.fg = cell.fg.indexed.idx;
    if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && VTERM_COLOR_IS_INDEXED(&cell.bg)) c.bg = cell.bg.indexed.idx;
    c.reverse = cell.attrs.reverse;
    c.bold = cell.attrs.bold;
    return c;
}

std::string pty_row(const PtySession& s, int row) {
    std::string text;
    for (int c = 0; c < s.cols;) {
        PtyCell cell = pty_cell(s, row, c);
        text += cell.text;
        c += cell.width > 0 ? cell.width : 1; // a wide character's second column adds nothing
    }
    // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Row and column count from 0.
std::pair<int, int> pty_cursor(const PtySession& s) {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(s.vt), &pos);
    return {pos.row, pos.col};
}

// Asks the test's own slave descriptor, so it works after the program has ended but not after
// pty_hang_up or pty_close.
termios pty_modes(const PtySession& s) {
    termios t{};
    tcgetattr(s.slave, &t);
    return t;
}

std::string pty_dump(const PtySession& s) {
    std::string out;
    for (int r = 0; r < s.rows; r++) out += "|" + pty_row(s, r) + "\n";
    return out;
}

// A directory that cannot be opened gives an empty list, not an exception. The names come in no
// particular order.
std::vector<std::string> pty_files(const PtySession& s, const std::string& subdir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(s.root + "/" + subdir, ec)) names.push_back(e.path().filename().string());
    return names;
}
