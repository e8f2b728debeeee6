// The end-to-end harness: the real tarn in a pseudo-terminal, its output decoded by libvterm,
// so a test reads what a person would see (cells, colours, cursor, the alternate screen) and
// the terminal's modes after the editor is gone. One session per test, in a temporary
// directory of its own (HOME and the working directory, TEMP beside it).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

struct PtyOptions {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files; // created under HOME
    std::vector<std::pair<std::string, std::string>> env;   // extra variables (TERM=... wins)
    int rows = 24;
    int cols = 80;
    std::string program; // the tarn binary; TARN_BINARY by default
};

// One cell as libvterm shows it. Colours are palette indexes, -1 for the terminal's default.
struct PtyCell {
    std::string text; // UTF-8; " " for an empty cell
    int fg = -1, bg = -1;
    bool reverse = false, bold = false;
    int width = 1; // 2 for a wide character
};

struct PtySession {
    pid_t pid = -1;
    int master = -1;
    int slave = -1; // kept open by the test, so the modes can be read after the editor ends
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 0, cols = 0;
    bool altscreen = false;
    long bytes_received = 0; // everything the editor wrote to the terminal
    long writes_received = 0; // reads that returned bytes (an upper bound of its writes)
    termios modes_before{};
    std::string root; // the temporary directory
    int exit_status = -1; // after wait_exit: the status, or 128 + signal
    bool exited = false;
};

bool pty_start(PtySession& s, const PtyOptions& options);
void pty_send(PtySession& s, const std::string& bytes);
// Sends keys and waits until the editor has answered them and gone quiet again, so that a
// loaded machine makes a test slower, not wrong.
void pty_keys(PtySession& s, const std::string& bytes);
// Feeds bytes to the emulator as if the terminal had received them from someone else.
void vterm_input_write_for_test(PtySession& s, const std::string& bytes);
// Reads whatever arrives for up to ms milliseconds; gives false when nothing came.
bool pty_pump(PtySession& s, int ms);
// Reads until nothing has arrived for quiet_ms (or timeout_ms passed).
void pty_settle(PtySession& s, int quiet_ms = 150, int timeout_ms = 5000);
// Reads until some row contains text; false after timeout_ms.
bool pty_wait_for(PtySession& s, const std::string& text, int timeout_ms = 5000);
void pty_resize(PtySession& s, int rows, int cols);
// Waits for the editor to end, reading its output meanwhile; false after timeout_ms.
bool pty_wait_exit(PtySession& s, int timeout_ms = 5000);
// Hangs the terminal up (closes the master side).
void pty_hang_up(PtySession& s);
void pty_close(PtySession& s); // kills the editor if it still runs, removes the directory

std::string pty_row(const PtySession& s, int row); // without trailing blanks
PtyCell pty_cell(const PtySession& s, int row, int col);
std::pair<int, int> pty_cursor(const PtySession& s);
// The pseudo-terminal's modes now, as the next program started in it would find them.
termios pty_modes(const PtySession& s);
std::string pty_dump(const PtySession& s); // every row, for failure messages
std::vector<std::string> pty_files(const PtySession& s, const std::string& subdir);
