// Console set-up and restoration. The editor draws on a screen buffer of its own, made once
// and made the active buffer and the standard output and error; the restore gives back the old
// buffer, the standard handles, the old text attribute and the old input mode, so the user's
// console shows what it showed before, in its colours, and reads lines as it did.
#include "console/terminal.h"
#include "console/windows_console.h"

HANDLE conout;
HANDLE conerr;
HANDLE console_input;

namespace {

HANDLE old_stdout, old_stderr;
WORD old_attribute = 7;
DWORD old_input_mode;
bool old_input_mode_known;

// Window input only: no line input, no echo and no processed input, so Ctrl-C arrives as a
// key and size changes arrive as events.
constexpr DWORD EDITOR_INPUT_MODE = ENABLE_WINDOW_INPUT;

void create_screen_buffer() {
    old_stdout = GetStdHandle(STD_OUTPUT_HANDLE);
    old_stderr = GetStdHandle(STD_ERROR_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(old_stdout, &info))
        console_error("GetConsoleScreenBufferInfo(old_stdout, &info)");
    old_attribute = info.wAttributes;
    conout =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (!DuplicateHandle(GetCurrentProcess(), conout, GetCurrentProcess(), &conerr, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        console_error("DuplicateHandle(GetCurrentProcess(), conout, GetCurrentProcess(), &conerr, "
                      "0, TRUE, DUPLICATE_SAME_ACCESS)");
    const COORD bufsize = {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
                           static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
    if (!SetConsoleScreenBufferSize(conout, bufsize))
        console_error("SetConsoleScreenBufferSize(conout, bufsize)");
    if (!SetStdHandle(STD_OUTPUT_HANDLE, conout))
        console_error("SetStdHandle(STD_OUTPUT_HANDLE, conout)");
    if (!SetStdHandle(STD_ERROR_HANDLE, conerr))
        console_error("SetStdHandle(STD_ERROR_HANDLE, conerr)");
    if (!SetConsoleActiveScreenBuffer(conout))
        console_error("SetConsoleActiveScreenBuffer(conout)");
    forget_console_attribute();
}

} // namespace

void console_open() {
    if (conout == nullptr) {
        take_buffer_lock();
        create_screen_buffer();
    }
    if (!SetConsoleTitleA("Tarn for Win32")) console_error("SetConsoleTitle(\"Tarn for Win32\")");
    console_input = GetStdHandle(STD_INPUT_HANDLE);
    if (!old_input_mode_known)
        old_input_mode_known = GetConsoleMode(console_input, &old_input_mode) != 0;
    SetConsoleMode(console_input, EDITOR_INPUT_MODE);
    SetConsoleMode(conout, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    SetFileApisToOEM(); // file names go through the console's code page, as the text does
    SetConsoleCtrlHandler(control_handler, TRUE);
}

void console_close() {
    if (conout == nullptr) return;
    term_flush();
    if (!SetStdHandle(STD_OUTPUT_HANDLE, old_stdout))
        console_error("SetStdHandle(STD_OUTPUT_HANDLE, old_stdout)");
    if (!SetStdHandle(STD_ERROR_HANDLE, old_stderr))
        console_error("SetStdHandle(STD_ERROR_HANDLE, old_stderr)");
    if (!SetConsoleActiveScreenBuffer(old_stdout))
        console_error("SetConsoleActiveScreenBuffer(old_stdout)");
    CloseHandle(conout);
    CloseHandle(conerr);
    SetConsoleTextAttribute(old_stdout, old_attribute);
    if (old_input_mode_known) SetConsoleMode(console_input, old_input_mode);
    conout = conerr = console_input = nullptr;
    SetConsoleCtrlHandler(control_handler, FALSE);
}

// The terminal contract's set-up and restore are the console's.
// The console shows code page 437: the utf-8 mode starts off.
bool term_locale_utf8() { return false; }
// The console's code page 437 is what the character tables already describe.
bool term_locale_charset(int*) { return false; }

// The console's code page is 437 and its keys come as that code page's codes in either mode.
void term_set_text_mode(bool) {}

void term_setup() {
    console_open();
}
void term_restore() {
    console_close();
}

// pause-tarn starts the shell in a new console window and returns at once: the editor's
// console is never given away, so there is nothing to suspend.
void term_suspend() {}

// While a program the editor waits for shares the console, Ctrl-C is processed again so that
// it reaches that program as its interrupt, and the control handler leaves the editor alone.
// The editor's thread touches no buffer while it waits, so a close may offer them meanwhile.
void term_child_interruptible(bool on) {
    static bool released;
    if (console_input == nullptr || child_running == on) return;
    if (on) {
        child_running = true;
        released = release_buffer_lock();
    } else {
        if (released) retake_buffer_lock(); // after a close's saves, the crash path ends us here
        child_running = false;
    }
    SetConsoleMode(console_input,
                   on ? EDITOR_INPUT_MODE | ENABLE_PROCESSED_INPUT : EDITOR_INPUT_MODE);
}
