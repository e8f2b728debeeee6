// Failures of console calls: a box names the call and the system's reason. OK goes on as if
// the call had succeeded; Cancel ends the process at once, without saving anything, but with
// the console given back, so the user's console is usable afterwards.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/windows_console.h"
#include "console/windows_rules.h"

namespace {

char* error_text; // allocated by FormatMessageA, so released with LocalFree
bool reporting;   // a console call failing while its failure is shown is not shown again

void release_error_text() {
    if (error_text != nullptr) LocalFree(error_text);
    error_text = nullptr;
}

} // namespace

const char* system_error_text() {
    const DWORD code = GetLastError(); // first: registering the clean-up may set it
    static bool release_at_exit;
    if (!release_at_exit) {
        release_at_exit = true;
        std::atexit(release_error_text);
    }
    release_error_text();
    const DWORD flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (FormatMessageA(flags, nullptr, code, 0, reinterpret_cast<LPSTR>(&error_text), 0, nullptr) ==
        0) {
        // The system has no text for the code: its number is the reason.
        error_text = static_cast<char*>(LocalAlloc(LMEM_FIXED, 32));
        if (error_text == nullptr) return "";
        std::snprintf(error_text, 32, "error %lu", static_cast<unsigned long>(code));
    }
    cut_system_text(error_text);
    return error_text;
}

void console_error(const char* call) {
    if (reporting) return;
    reporting = true;
    const char* text = system_error_text();
    char caption[ERROR_CAPTION_SIZE];
    format_error_caption(caption, call, text);
    const int answer = MessageBoxA(nullptr, text, caption, MB_OKCANCEL);
    reporting = false;
    if (answer != IDCANCEL) return;
    reporting = true; // the restore's own failures are not asked about
    console_close();
    std::signal(SIGABRT, SIG_DFL); // no crash path: the user asked to end at once
    std::abort();
}
