// The console control handler. The console runs it on a thread of its own, which touches
// nothing of the editor: an interrupt from outside and a close, logoff or shutdown are only
// noted there and the key reader woken. The editor's thread answers them where it waits, for a
// key or for a program it runs: the core asks about the interrupt, and for a close it offers
// the modified buffers in the boxes below and takes the crash path, so whatever was not saved
// is kept for the recovery program.
#include "console/windows_console.h" // windows.h, which commdlg.h needs first

#include <commdlg.h>

#include <csignal>

#include "console/terminal.h"
#include "console/windows_rules.h"

std::atomic<bool> child_running;

namespace {

std::atomic<bool> interrupt_requested; // from outside: the editor's thread asks about it
std::atomic<bool> close_requested;     // the editor's thread offers the buffers and leaves
std::atomic<bool> interrupts_wanted; // from the installation of the handlers on
std::atomic<bool> close_reported;    // the key reader has reported the close once
CrashPaths crash_paths = {nullptr, nullptr};

// Without a crash path the handler returns, and the signal, reset to its default, ends the
// process when the fault happens again.
void on_fatal(int sig) {
    if (crash_paths.fatal) crash_paths.fatal(sig);
}

// A focus record ends the key reader's wait; it gives no key.
void wake_key_reader() {
    INPUT_RECORD r = {};
    r.EventType = FOCUS_EVENT;
    DWORD written;
    WriteConsoleInputA(GetStdHandle(STD_INPUT_HANDLE), &r, 1, &written);
}

constexpr wchar_t save_filters[] = L"All (*.*)\0*.*\0"
                                   L"C source (*.c;*.cpp;*.cxx)\0*.c;*.cpp;*.cxx\0"
                                   L"C header (*.h;*.hpp;*.hxx)\0*.h;*.hpp;*.hxx\0";

// Whether a box the editor shows can be seen and answered (console_box_visible).
bool boxes_visible() {
    const HWND window = GetConsoleWindow();
    char window_class[32] = "";
    if (window != nullptr) GetClassNameA(window, window_class, sizeof window_class);
    return console_box_visible(window != nullptr, window != nullptr && IsWindowVisible(window),
                               window_class);
}

} // namespace

// The box of a question, with the system's default caption when none is given. The texts are
// the editor's, file names included, so they go to the box in UTF-16.
const char* ask_yes_no_box(const char* text, const char* caption) {
    const std::wstring wide_caption = caption ? wide_text(caption) : std::wstring();
    return MessageBoxW(nullptr, wide_text(text).c_str(), caption ? wide_caption.c_str() : nullptr,
                       MB_YESNO) == IDYES
               ? "y"
               : "n";
}

const char* term_yes_no_box(const char* question, const char* caption) {
    if (!boxes_visible()) return nullptr;
    const char* answer = ask_yes_no_box(question, caption);
    interrupt_requested = false; // a Ctrl-C while the box was up is answered by it
    return answer;
}

// The chosen name comes back in the editor's bytes, as the file calls take it.
bool term_save_as_box(const char* title, char* path, int size) {
    if (!boxes_visible()) return false;
    wchar_t directory[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, directory);
    wchar_t chosen[MAX_PATH + 1] = L""; // the dialog's field of 260 characters
    const std::wstring wide_title = wide_text(title);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = save_filters;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = directory;
    dialog.lpstrTitle = wide_title.c_str();
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_OVERWRITEPROMPT;
    return GetSaveFileNameW(&dialog) != FALSE && narrow_text(chosen, path, size);
}

bool console_event_pending() {
    return interrupt_requested || (close_requested && !close_reported);
}

int term_termination_pending() {
    return close_requested ? SIGTERM : 0;
}

bool term_closing() { return close_requested; }

void term_set_crash_paths(CrashPaths paths) { crash_paths = paths; }

TermInput take_console_event() {
    if (close_requested && !close_reported.exchange(true)) return {TermEvent::hang_up, 0, SIGTERM};
    if (interrupt_requested.exchange(false)) return {TermEvent::interrupt, 0, 0};
    return {TermEvent::keys, 0, 0};
}

// A close, logoff or shutdown ends the process when the handler returns, so it waits: the
// editor's exit ends this thread, and the system ends the process when its time-out is over.
BOOL WINAPI control_handler(DWORD event) {
    const ControlDecision d = decide_control_event(event);
    if (d.action == ControlAction::interrupt && interrupts_wanted && !child_running) {
        interrupt_requested = true;
        wake_key_reader();
    } else if (d.action == ControlAction::close) {
        close_requested = true;
        wake_key_reader();
        Sleep(INFINITE);
    }
    return d.handled ? TRUE : FALSE;
}

// The interrupt is the control handler's (installed with the console); from here on it asks.
// The fatal errors take the crash path.
void term_install_signal_handlers() {
    interrupts_wanted = true;
    for (int sig : {SIGSEGV, SIGILL, SIGFPE, SIGABRT})
        std::signal(sig, on_fatal);
}
