// Running programs on Windows through CreateProcessW, the command line and the environment in
// UTF-16 as file names are (windows_names.h), so a program or file named in them is the one
// the editor lists. Windows hands a program one command line: the arguments are joined with
// spaces as they stand, so the caller forms any quoting the program expects (the shell's
// command comes wrapped in double quotes). An environment is passed as the block of
// "NAME=value" strings that ends in an empty one.
#include "system/files.h"
#include "system/process.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <io.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "system/windows_errors.h"
#include "system/windows_names.h"

namespace {

constexpr DWORD CHILD_WAIT_STEP_MS = 100;

// The program comes first, in double quotes when it holds a blank (C:\Program Files\...), so
// that the system takes it whole; the arguments follow as they stand.
std::string command_line(const char* program, char* const* argv) {
    std::string line = program;
    if (line.find_first_of(" \t") != std::string::npos && line.front() != '"')
        line = '"' + line + '"';
    for (char* const* a = argv + 1; *a; ++a) {
        line += ' ';
        line += *a;
    }
    return line;
}

// In UTF-16 as the command line is, so a value holds the characters the editor shows.
std::wstring environment_block(char* const* environment) {
    std::wstring block;
    for (char* const* e = environment; *e; ++e) {
        block += wide_name(*e);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// The standard handle a child gets for fd (-1: the editor's own of kind).
HANDLE handle_for(int fd, DWORD kind) {
    return fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : GetStdHandle(kind);
}

struct Handles {
    HANDLE null_device = INVALID_HANDLE_VALUE;
    STARTUPINFOW startup = {};
    explicit Handles(const ProgramRun& run) {
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        if (run.quiet) {
            SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
            null_device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                      nullptr);
            startup.hStdInput = startup.hStdOutput = startup.hStdError = null_device;
            return;
        }
        startup.hStdInput = handle_for(run.input, STD_INPUT_HANDLE);
        startup.hStdOutput = handle_for(run.output, STD_OUTPUT_HANDLE);
        startup.hStdError = handle_for(run.output, STD_ERROR_HANDLE);
        // The descriptors the run names are not inheritable by themselves.
        for (HANDLE h : {startup.hStdInput, startup.hStdOutput})
            if (h != INVALID_HANDLE_VALUE) SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
    }
};

} // namespace

int run_program(const ProgramRun& run, int* error) {
    // The program's own path leads the line: the first argument only names it.
    std::wstring line = wide_name(command_line(run.path, run.argv).c_str());
    std::wstring block = run.environment ? environment_block(run.environment) : std::wstring();
    Handles handles(run);
    PROCESS_INFORMATION child = {};
    if (line.empty()) {
        *error = errno = EILSEQ;
        return -1;
    }
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        run.environment ? block.data() : nullptr, nullptr, &handles.startup, &child)) {
        *error = last_errno();
        return -1;
    }
    CloseHandle(child.hThread);
    // The wait looks up now and then, so a console closed meanwhile is answered while the
    // program still runs: the console grants the editor only a few seconds.
    DWORD result;
    do {
        if (on_interrupted_call) on_interrupted_call();
        result = WaitForSingleObject(child.hProcess, CHILD_WAIT_STEP_MS);
    } while (result == WAIT_TIMEOUT);
    DWORD code = 0;
    const bool waited = result == WAIT_OBJECT_0 && GetExitCodeProcess(child.hProcess, &code);
    if (!waited) *error = last_errno();
    CloseHandle(child.hProcess);
    return waited ? static_cast<int>(code) : -1;
}

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

// The C runtime's own table is in the ANSI code page, which need not be the text's: the table
// is made from the system's wide one instead.
char** process_environment() {
    static std::vector<std::string> texts;
    static std::vector<char*> table = [] {
        std::vector<char*> entries;
        if (wchar_t* block = GetEnvironmentStringsW()) {
            std::vector<char> text(32768 * 3); // the longest entry Windows allows, as UTF-8
            for (const wchar_t* e = block; *e; e += std::wcslen(e) + 1)
                if (e[0] != L'=' && narrow_name(e, text.data(), text.size()))
                    texts.emplace_back(text.data());
            FreeEnvironmentStringsW(block);
        }
        for (std::string& t : texts)
            entries.push_back(t.data());
        entries.push_back(nullptr);
        return entries;
    }();
    return table.data();
}

// Names are compared without regard to ASCII case, as Windows does.
const char* environment_value(const char* name) {
    const std::size_t n = std::strlen(name);
    for (char** e = process_environment(); *e; ++e)
        if (_strnicmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
    return nullptr;
}
