// Stand-ins for what the console layer takes from the editor's core, so that the layer can be
// run under Wine before the core builds for Windows. Each one shows on the screen or in the
// log file (TARN_PROBE_LOG) that it was called, which is what the Wine tests look for.
#include <cstdio>
#include <cstdlib>
#include <windows.h>

#include "console/terminal.h"
#include "console/windows_console.h"
#include "console/windows_core.h"

namespace {

void log_line(const char* what, const char* detail) {
    const char* path = std::getenv("TARN_PROBE_LOG");
    if (path == nullptr) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %s\n", what, detail);
        std::fclose(f);
    }
}

char probe_name[] = "probe.txt";
char probe_file[] = "C:/probe.txt";
Buffer probe_buffer = [] {
    Buffer b{};
    b.name = probe_name;
    b.file_name = probe_file;
    b.kind = KIND_FILE;
    b.modified = true;
    return b;
}();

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

Buffer* buffer_list = &probe_buffer;
Buffer* current_buffer = &probe_buffer;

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

void set_current_buffer(Buffer* b) {
    current_buffer = b;
}
void buffer_set_file(Buffer*, const char* name) {
    log_line("buffer_set_file", name);
}
void cmd_save_file() {
    log_line("save-file", current_buffer->name);
}

[[noreturn]] void abort_command_v(UnwindLevel level, const char* format, FormatArgs) {
    log_line("abort_command", format != nullptr ? format : "");
    throw Unwind{level};
}
