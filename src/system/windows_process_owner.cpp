// The Windows form of the running-editor check: the process is alive and its program is a
// Tarn editor. Windows tells another process's open files to no one but a debugger, so the
// name of the program decides. The recover program links this file alone.
#include "system/process.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace {

bool names_an_editor(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return _strnicmp(base, "tarn", 4) == 0;
}

} // namespace

bool editor_still_running(std::uint32_t pid, const char*) {
    if (pid == 0 || pid == GetCurrentProcessId()) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return false; // gone, or another user's: not this user's editor
    DWORD code = 0;
    char path[MAX_PATH];
    DWORD size = sizeof path;
    const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    const bool editor = QueryFullProcessImageNameA(process, 0, path, &size) && names_an_editor(path);
    CloseHandle(process);
    return alive && editor;
}
