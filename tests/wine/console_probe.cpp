// A small console program on the Windows console layer, for the Wine tests: it draws a title,
// a coloured bottom row and the size, shows the codes of every key it reads, scrolls on "s",
// injects a size change on "r", looks for pending keys on "p", closes the console on "c" (and
// while it waits for a program on "w") and ends on "q". The tests type at it through tmux and read
// the pane back.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/types.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "console/windows_console.h"

// probe_core.cpp: the way out, which logs its code; a non-zero one ends the probe with 3.
[[noreturn]] void leave_editor(int code);
void set_mode_line_layer(int on);

namespace {

void put_text(int row, int col, const char* text) {
    term_move_cursor(row, col);
    for (const char* p = text; *p; ++p)
        term_put_char(static_cast<unsigned char>(*p));
    term_clear_to_eol();
}

// The probe lays out the screen as the display would: by the size term_size gives.
int screen_lines = 25, CO = 80;

void draw_frame() {
    term_set_attribute(0x07, 0x07);
    term_clear_screen();
    char size[40];
    std::snprintf(size, sizeof size, "probe ready %dx%d", screen_lines, CO);
    put_text(0, 0, size);
    for (int row = 5; row <= 9; row++) {
        char text[16];
        std::snprintf(text, sizeof text, "row %d", row);
        put_text(row, 0, text);
    }
    set_mode_line_layer(1);
    put_text(screen_lines - 1, 0, "mode line");
    set_mode_line_layer(0);
    term_flush();
}

// The codes read so far, the latest last, on row 2.
void show_codes(const unsigned char* codes, int n) {
    static char line[200] = "keys:";
    for (int i = 0; i < n; i++) {
        std::size_t used = std::strlen(line);
        if (used > sizeof line - 8) used = std::strlen(std::strcpy(line, "keys:"));
        std::snprintf(line + used, sizeof line - used, " %d", codes[i]);
    }
    put_text(2, 0, line);
    term_flush();
}

// Wine's console never sends a close event (closing the pty, ending its console process and
// GenerateConsoleCtrlEvent all end the program without one), so the close comes as the console
// would deliver it: the handler on a thread of its own, while this thread waits for keys.
DWORD WINAPI console_closing(void*) {
    control_handler(CTRL_CLOSE_EVENT);
    return 0;
}

void inject(const INPUT_RECORD* records, DWORD n) {
    DWORD written;
    WriteConsoleInputA(GetStdHandle(STD_INPUT_HANDLE), records, n, &written);
}

// Wine's console never changes its buffer's size, so the event comes as the console sends it.
void inject_resize() {
    INPUT_RECORD r = {};
    r.EventType = WINDOW_BUFFER_SIZE_EVENT;
    r.Event.WindowBufferSizeEvent.dwSize = {100, 30};
    inject(&r, 1);
}

// Records that hold no key (a release and a focus change) are not pending keys; a key press
// behind them is.
void look_for_pending_keys() {
    INPUT_RECORD r[2] = {};
    r[0].EventType = KEY_EVENT;
    r[0].Event.KeyEvent.bKeyDown = FALSE;
    r[0].Event.KeyEvent.wRepeatCount = 1;
    r[0].Event.KeyEvent.wVirtualKeyCode = 'A';
    r[1].EventType = FOCUS_EVENT;
    inject(r, 2);
    const int without_keys = term_input_available(300);
    r[0].Event.KeyEvent.bKeyDown = TRUE;
    r[0].Event.KeyEvent.uChar.AsciiChar = 'z';
    inject(r, 1);
    const int with_key = term_input_available(300);
    char text[40];
    std::snprintf(text, sizeof text, "pending %d %d", without_keys, with_key);
    put_text(4, 0, text);
    term_flush();
}

void close_console() {
    if (HANDLE thread = CreateThread(nullptr, 0, console_closing, nullptr, 0, nullptr))
        CloseHandle(thread);
}

void termination() {
    if (const int sig = term_termination_pending()) leave_editor(sig);
}

// As if the editor ran a program for a long time: its wait looks for a termination now and
// then, as the system layer's does, and the close is answered there without waiting for the
// program to end.
void close_while_waiting_for_a_program() {
    term_child_interruptible(true);
    close_console();
    for (int i = 0; i < 100; i++) {
        Sleep(100);
        termination();
    }
    term_child_interruptible(false);
}

// The probe's commands are plain keys; the code after the prefix 255 is a special key's.
void run_key(unsigned char code) {
    static bool after_prefix;
    if (after_prefix || code == 255) {
        after_prefix = !after_prefix;
        return;
    }
    switch (code) {
    case 'q':
        leave_editor(0);
    case 'c':
        close_console();
        break;
    case 'w':
        close_while_waiting_for_a_program();
        break;
    case 'r':
        inject_resize();
        break;
    case 'p':
        look_for_pending_keys();
        break;
    case 's':
        term_scroll(5, 9, 3); // rows 8 and 9 move to 5 and 6; 7 to 9 are blank
        term_flush();
        break;
    }
}

// The core's answers to the console's events, as the probe shows them.
void show_event(const TermInput& in) {
    if (in.event == TermEvent::size_changed) {
        char text[40];
        std::snprintf(text, sizeof text, "resized to %dx%d", maxpos.Y, maxpos.X);
        put_text(4, 0, text);
        term_flush();
    } else if (in.event == TermEvent::interrupt) {
        static int count;
        char text[32];
        std::snprintf(text, sizeof text, "interrupt %d", ++count);
        put_text(3, 0, text);
        term_flush();
    } else if (in.event == TermEvent::hang_up) {
        leave_editor(in.code);
    }
}

} // namespace

int main() {
    console_open();
    term_install_signal_handlers();
    term_set_crash_paths({leave_editor, termination});
    int rows, cols;
    term_size(&rows, &cols);
    screen_lines = rows;
    CO = std::min(cols, MAXCOLS);
    draw_frame();
    for (;;) {
        unsigned char codes[20];
        TermInput in{TermEvent::keys, 0, 0};
        try {
            in = term_read_keys(codes, sizeof codes);
        } catch (const Unwind&) {
            continue;
        }
        const int n = in.event == TermEvent::keys ? in.count : 0;
        show_codes(codes, n);
        show_event(in);
        for (int i = 0; i < n; i++)
            run_key(codes[i]);
    }
}
