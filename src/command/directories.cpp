// Filling the share and library directory variables at start-up. A relative directory is taken
// from where the executable itself lies, so a freshly built tarn finds its "doc" beside it, and
// an installed one its data and recovery program wherever the tree was installed or unpacked.
// On POSIX a path is absolute when it starts with '/'; drive letters and backslashes are the
// Windows build's and are ordinary characters here.
#include <cerrno>
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/unwind.h"
#include "command/start_up.h"
#include "files/path.h"
#include "system/files.h"
#include "system/program_path.h"
#include "text/line_store.h"

namespace {

constexpr std::size_t LONGEST_DIRECTORY = 240;

// The directory of the running executable, its final '/' kept, into base (PATH_SIZE bytes).
void executable_directory(char* base) {
    const long n = program_path(base, PATH_SIZE);
    if (n < 0)
        abort_command("GetModuleFileNameA failed: %s",
                      errno == ENAMETOOLONG ? "too long" : std::strerror(errno));
    if (n == 0 && saved_argv && saved_argv[0]) {
        if (std::strlen(saved_argv[0]) >= PATH_SIZE) abort_command("base string too long!");
        std::strcpy(base, saved_argv[0]);
    }
    char* slash = std::strrchr(base, '/');
    if (slash)
        slash[1] = '\0';
    else
        base[0] = '\0';
}

bool exists_beside_executable(const char* directory, const char* file) {
    char path[PATH_SIZE], inner[PATH_SIZE];
    executable_directory(path);
    if (directory[0])
        path_join(inner, sizeof inner, directory, file);
    else
        truncstrsub(inner, file, sizeof inner);
    if (std::strlen(path) + std::strlen(inner) >= sizeof path) return false;
    std::strcat(path, inner);
    return file_exists(path);
}

} // namespace

const char* installed_directory(const char* built, const char* installed, const char* file) {
    if (exists_beside_executable(built, file) || !exists_beside_executable(installed, file))
        return nullptr;
    return installed;
}

void set_directory_variable(const char* value, char* variable, const char* label) {
    char text[PATH_SIZE];
    const char* source = value ? value : variable;
    if (std::strlen(source) >= sizeof text) abort_command("string too long");
    std::strcpy(text, source);
    debug_log("relpathstart \"%s\"\n", text);
    char result[PATH_SIZE];
    if (text[0] == '/') {
        debug_log("absolute \"%c\" \"%c\"\n", text[0], text[1]);
        std::strcpy(result, text);
    } else {
        debug_log("relative \"%s\"\n", text);
        executable_directory(result);
        if (std::strlen(result) + std::strlen(text) >= sizeof result)
            abort_command("base string too long!");
        std::strcat(result, text);
    }
    canonical_path(result, variable);
    if (std::strlen(variable) > LONGEST_DIRECTORY)
        abort_command("%s \"%s\" too long", label, variable);
}
