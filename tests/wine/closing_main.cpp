// tarn.exe with one addition for the Wine tests: Wine's console never sends a close event, so
// this build calls the console's control handler itself, on a thread of its own as the console
// would, once the file named by TARN_TEST_CLOSE_FILE exists.
#include <windows.h>

#include <cstdlib>

#include "command/start_up.h"
#include "console/windows_console.h"

namespace {

DWORD WINAPI close_when_asked(void* path) {
    while (GetFileAttributesA(static_cast<const char*>(path)) == INVALID_FILE_ATTRIBUTES)
        Sleep(50);
    control_handler(CTRL_CLOSE_EVENT);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (char* path = std::getenv("TARN_TEST_CLOSE_FILE"))
        if (HANDLE thread = CreateThread(nullptr, 0, close_when_asked, path, 0, nullptr))
            CloseHandle(thread);
    return tarn_main(argc, argv);
}
