// What the console probe has in place of the editor's core: the unwinding of a failed read
// (the one core name the console layer takes) and the way out, which gives the console back.
// Each one shows in the log file (TARN_PROBE_LOG) that it was called, which is what the Wine
// tests look for.
#include <cstdio>
#include <cstdlib>
#include <windows.h>

#include "console/terminal.h"
#include "console/windows_console.h"
#include "base/unwind.h"

namespace {

void log_line(const char* what, const char* detail) {
    const char* path = std::getenv("TARN_PROBE_LOG");
    if (path == nullptr) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %s\n", what, detail);
        std::fclose(f);
    }
}

// What the console showed before the layer took it over, to compare after console_close.
struct ConsoleState {
    HANDLE output = nullptr;
    WORD attribute = 0;
    DWORD input_mode = 0;
};

ConsoleState console_state() {
    ConsoleState s;
    s.output = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(s.output, &info)) s.attribute = info.wAttributes;
    GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &s.input_mode);
    return s;
}

ConsoleState before_open = console_state(); // taken before main runs console_open

} // namespace

[[noreturn]] void leave_editor(int code) {
    char detail[16];
    std::snprintf(detail, sizeof detail, "%d", code);
    log_line("leave_editor", detail);
    console_close();
    const ConsoleState after = console_state();
    char restored[64];
    std::snprintf(restored, sizeof restored, "output %d attribute %d input %d",
                  after.output == before_open.output, after.attribute == before_open.attribute,
                  after.input_mode == before_open.input_mode);
    log_line("console restored:", restored);
    std::exit(code == 0 ? 0 : 3);
}

void set_mode_line_layer(int on) {
    term_set_attribute(on ? 0x70 : 0x07, 0x07);
}

[[noreturn]] void abort_command_v(UnwindLevel level, const char* format, FormatArgs) {
    log_line("abort_command", format != nullptr ? format : "");
    throw Unwind{level};
}
