// Console set-up and restoration. The editor draws on a screen buffer of its own, made once
// and made the active buffer and the standard output and error; the restore gives back the old
// buffer, the standard handles, the old text attribute and the old input mode, so the user's
// console shows what it showed before, in its colours, and reads lines as it did. While the
// editor runs the console's code pages follow its text mode: UTF-8 in the utf-8 mode, else
// the one single-byte page of the run, so that a "chcp" before the start cannot make a byte
// two columns, and the programs the editor runs write what it reads back.
#include <cstdlib>

#include "base/code_page.h"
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
UINT old_output_page, old_input_page; // 0 until the first set-up took them
int applied_mode = -1;                // the text mode the pages were set for; -1 none

bool is_single_byte(UINT page) {
    CPINFO info;
    return page != 0 && GetCPInfo(page, &info) && info.MaxCharSize == 1;
}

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
    if (conout == nullptr) create_screen_buffer();
    if (!SetConsoleTitleA("Tarn for Win32")) console_error("SetConsoleTitle(\"Tarn for Win32\")");
    console_input = GetStdHandle(STD_INPUT_HANDLE);
    if (!old_input_mode_known)
        old_input_mode_known = GetConsoleMode(console_input, &old_input_mode) != 0;
    SetConsoleMode(console_input, EDITOR_INPUT_MODE);
    SetConsoleMode(conout, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    // File names go through the editor's own conversion in the system layer (UTF-16 calls
    // only), in the code page the text has; the ANSI calls are not used.
    if (old_output_page == 0) {
        old_output_page = GetConsoleOutputCP();
        old_input_page = GetConsoleCP();
        pinned_code_page(); // taken from the page at start, as the system layer's is
    }
    applied_mode = -1;
    apply_text_mode();
    SetConsoleCtrlHandler(control_handler, TRUE);
}

unsigned pinned_code_page() {
    static const unsigned page = [] {
        const UINT console = GetConsoleOutputCP();
        return single_byte_code_page(console, is_single_byte(console), GetOEMCP(),
                                     is_single_byte(GetOEMCP()));
    }();
    return page;
}

bool text_utf8;

void term_set_text_mode(bool utf8) { text_utf8 = utf8; }

void apply_text_mode() {
    if (console_input == nullptr || applied_mode == (text_utf8 ? 1 : 0)) return;
    applied_mode = text_utf8 ? 1 : 0;
    const UINT page = text_utf8 ? UTF8_CODE_PAGE : pinned_code_page();
    SetConsoleOutputCP(page);
    SetConsoleCP(page);
}

namespace {

UINT text_page() { return text_utf8 ? UTF8_CODE_PAGE : pinned_code_page(); }

} // namespace

std::wstring wide_text(const char* text) {
    const int n = MultiByteToWideChar(text_page(), 0, text, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(text_page(), 0, text, -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n - 1));
    return wide;
}

bool narrow_text(const wchar_t* text, char* out, int size) {
    BOOL lost = FALSE;
    const bool utf8 = text_page() == UTF8_CODE_PAGE;
    const int n = WideCharToMultiByte(text_page(), utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text, -1, out,
                                      size, nullptr, utf8 ? nullptr : &lost);
    return n > 0 && !lost;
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
    if (old_output_page != 0) {
        SetConsoleOutputCP(old_output_page);
        SetConsoleCP(old_input_page);
    }
    applied_mode = -1;
    conout = conerr = console_input = nullptr;
    SetConsoleCtrlHandler(control_handler, FALSE);
}

// The terminal contract's set-up and restore are the console's. The utf-8 mode starts on where
// the console shows UTF-8 already: after "chcp 65001", and in Windows Terminal.
bool term_locale_utf8() {
    static const bool utf8 = utf8_by_default(GetConsoleOutputCP(), std::getenv("WT_SESSION"));
    return utf8;
}
// The console's code page is what the character tables already describe.
bool term_locale_charset(int*) { return false; }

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
void term_child_interruptible(bool on) {
    if (console_input == nullptr || child_running == on) return;
    child_running = on;
    SetConsoleMode(console_input,
                   on ? EDITOR_INPUT_MODE | ENABLE_PROCESSED_INPUT : EDITOR_INPUT_MODE);
}
