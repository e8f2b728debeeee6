// State shared by the files of the Windows console layer (windows_*.cpp) and nothing else: the
// console handles, the driver's cursor and window size, the failure reports, and what the
// control handler tells the editor's thread. Invariant: while conout is open it is the active
// screen buffer and the process's standard output.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "console/terminal.h"

// The console set-up (windows_setup.cpp). conout and conerr are null before the first set-up
// and after the restore; console_input is the standard input while set up.
extern HANDLE conout;
extern HANDLE conerr;
extern HANDLE console_input;

// The driver's view of the screen (windows_output.cpp): the cursor as the console will have it
// once the pending bytes are written, and the console window's size.
extern COORD curpos;
extern COORD maxpos;

void console_open();
void console_close();
// The single-byte code page of the run (base/code_page.h), from the console's page at the first
// call; and the console's pages set for the text mode as it is now, when it changed.
unsigned pinned_code_page();
// The core's text mode as term_set_text_mode last told it: the utf-8 mode.
extern bool text_utf8;
void apply_text_mode();
// The editor's text (a file name in a box) in UTF-16 and back, in the code page of the text
// mode; narrow_text is false when the text does not fit in size bytes or the page cannot
// spell it.
std::wstring wide_text(const char* text);
bool narrow_text(const wchar_t* text, char* out, int size);
// A new screen buffer's attribute is unknown: the next term_set_attribute is made in any case.
void forget_console_attribute();

// Failure reports (windows_error.cpp). console_error shows the failed call in a box: OK goes
// on as if it had succeeded, Cancel ends the process at once.
void console_error(const char* call);
const char* system_error_text();

// The control handler and the interrupt (windows_control.cpp).
BOOL WINAPI control_handler(DWORD event);
// A program the editor waits for shares the console: its Ctrl-C is its own.
extern std::atomic<bool> child_running;
// The event that the key reader reports before any key, as the handler noted it: a
// termination once the console was closed (once: the saves it leads to may ask questions whose
// keys must come), else an interrupt that came from outside; keys (count 0) when there is none.
TermInput take_console_event();
// Whether take_console_event has an event to report.
bool console_event_pending();
// A message box with Yes and No: "y" for Yes, "n" for anything else.
const char* ask_yes_no_box(const char* text, const char* caption);
