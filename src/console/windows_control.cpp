// The console control handler and what it starts. The console runs the handler on a thread of
// its own. An interrupt from outside is only noted there (and the key reader woken): the key
// reader reports it to the core, which asks about it. A close, logoff or shutdown offers every
// modified file buffer for saving once the editor's thread is idle, then the key reader
// reports a termination, for which the core takes the crash path, so whatever was not saved is
// still kept for the recovery program.
#include "console/windows_console.h" // windows.h, which commdlg.h needs first

#include <commdlg.h>

#include <cerrno>
#include <csignal>

#include "console/terminal.h"
#include "console/windows_core.h"
#include "console/windows_rules.h"

std::atomic<bool> interrupt_requested;
std::atomic<bool> close_requested;
std::atomic<bool> child_running;

namespace {

SRWLOCK buffer_lock = SRWLOCK_INIT;
DWORD editor_thread;                 // the thread that took the lock at the first set-up
bool editor_holds_lock;              // touched by the editor's thread only
std::atomic<bool> interrupts_wanted; // from the installation of the handlers on
std::atomic<bool> walk_claimed;      // a close, logoff or shutdown is being handled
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

// A failed save unwinds; the walk goes on with the next buffer.
void offer(Buffer* b) {
    try {
        ask_save_on_exit(b);
    } catch (const Unwind&) {
    }
}

// The crash path runs on the editor's thread when it waits for keys, as every other way out
// does: the handler hands it over and waits, since returning would end the process before it
// ran. An editor waiting for a program may wait longer than the console grants, so then the
// handler, which holds the buffers, takes the crash path itself.
void offer_saves_and_leave() {
    if (walk_claimed.exchange(true)) Sleep(INFINITE); // an earlier event is being handled
    AcquireSRWLockExclusive(&buffer_lock);            // the editor's thread is waiting now
    walk_buffers_to_save(buffer_list, offer);
    close_requested = true;
    if (child_running && crash_paths.termination) crash_paths.termination();
    ReleaseSRWLockExclusive(&buffer_lock);
    wake_key_reader();
    Sleep(INFINITE); // the editor's exit ends this thread; the system's time-out does otherwise
}

// The current buffer again after saving another, also when the save unwinds.
struct CurrentAgain {
    Buffer* remembered = current_buffer;
    ~CurrentAgain() { set_current_buffer(remembered); }
};

constexpr char save_filters[] = "All (*.*)\0*.*\0"
                                "C source (*.c;*.cpp;*.cxx)\0*.c;*.cpp;*.cxx\0"
                                "C header (*.h;*.hpp;*.hxx)\0*.h;*.hpp;*.hxx\0";

// The save-as dialog for a buffer without a file name; false when it is cancelled.
bool choose_file_name(Buffer* b, char* path, DWORD size) {
    char title[PATH_SIZE + 32];
    format_save_caption(title, sizeof title, b->name, false);
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = save_filters;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = size;
    dialog.lpstrInitialDir = directory;
    dialog.lpstrTitle = title;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_OVERWRITEPROMPT;
    return GetSaveFileNameA(&dialog) != FALSE;
}

} // namespace

void take_buffer_lock() {
    if (editor_holds_lock) return;
    editor_thread = GetCurrentThreadId();
    AcquireSRWLockExclusive(&buffer_lock);
    editor_holds_lock = true;
}

bool release_buffer_lock() {
    if (!editor_holds_lock || GetCurrentThreadId() != editor_thread) return false;
    ReleaseSRWLockExclusive(&buffer_lock);
    return true;
}

void retake_buffer_lock() {
    AcquireSRWLockExclusive(&buffer_lock);
}

WaitingForInput::WaitingForInput() : released(release_buffer_lock()) {}

WaitingForInput::~WaitingForInput() {
    if (released) retake_buffer_lock();
}

void ask_save_on_exit(Buffer* b) {
    CurrentAgain again;
    if (b->file_name != nullptr) {
        char caption[PATH_SIZE + 32];
        format_save_caption(caption, sizeof caption, b->name, true);
        if (MessageBoxA(nullptr, b->file_name, caption, MB_YESNO) != IDYES) return;
    } else {
        char path[260] = "";
        if (!choose_file_name(b, path, sizeof path)) return;
        buffer_set_file(b, path);
    }
    set_current_buffer(b);
    cmd_save_file();
}

int term_termination_pending() {
    return close_requested ? SIGTERM : 0;
}

void term_set_crash_paths(CrashPaths paths) { crash_paths = paths; }

TermInput take_console_event() {
    if (close_requested) return {TermEvent::hang_up, 0, SIGTERM};
    if (interrupt_requested.exchange(false)) return {TermEvent::interrupt, 0, 0};
    return {TermEvent::keys, 0, 0};
}

BOOL WINAPI control_handler(DWORD event) {
    const ControlDecision d = decide_control_event(event, walk_claimed);
    if (d.action == ControlAction::interrupt && interrupts_wanted && !child_running) {
        interrupt_requested = true;
        wake_key_reader();
    } else if (d.action == ControlAction::offer_saves || d.action == ControlAction::wait_for_walk) {
        offer_saves_and_leave(); // claims the walk, or waits for the one that has it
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
