// A small console program on the Windows console layer, for the Wine tests: it draws a title,
// a coloured bottom row and the size, shows the codes of every key it reads, scrolls on "s",
// closes the console on "c" and ends on "q". The tests type at it through tmux and read the pane
// back.
#include <cstdio>
#include <cstring>

#include "console/terminal.h"
#include "console/windows_console.h"
#include "console/windows_core.h"

namespace {

void put_text(int row, int col, const char* text) {
    term_move_cursor(row, col);
    for (const char* p = text; *p; ++p)
        term_put_char(static_cast<unsigned char>(*p));
    term_clear_to_eol();
}

void draw_frame() {
    term_set_attribute(0x07);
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
    put_text(message_row, 0, "mode line");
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

void close_console() {
    if (HANDLE thread = CreateThread(nullptr, 0, console_closing, nullptr, 0, nullptr))
        CloseHandle(thread);
}

} // namespace

int main() {
    console_open();
    term_install_signal_handlers();
    int rows, cols;
    term_size(&rows, &cols);
    draw_frame();
    for (;;) {
        unsigned char codes[20];
        int n = 0;
        try {
            n = term_read_keys(codes, sizeof codes);
        } catch (const Unwind&) {
            continue;
        }
        show_codes(codes, n);
        for (int i = 0; i < n; i++) {
            if (codes[i] == 'q') leave_editor(0);
            if (codes[i] == 'c') close_console();
            if (codes[i] == 's') {
                term_scroll(5, 9, 3); // rows 8 and 9 move to 5 and 6; 7 to 9 are blank
                term_flush();
            }
        }
    }
}
