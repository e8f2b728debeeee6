// Filling the share and library directory variables at start-up. A relative directory is taken
// from where the executable itself lies, so a freshly built tarn finds its "doc" beside it, and
// an installed one its data and recovery program wherever the tree was installed or unpacked.
// What makes a directory absolute differs by system (path_drives.h): on POSIX only a leading
// '/', on Windows also a backslash and a drive.
#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/chars.h"
#include "base/format.h"
#include "base/unwind.h"
#include "command/start_up.h"
#include "system/path.h"
#include "system/path_drives.h"
#include "system/files.h"
#include "system/platform.h"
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
    // The system names it with either separator; without one only a drive is kept.
    std::size_t keep = std::string_view(base).find_last_of(path_separators);
    if (keep != std::string_view::npos)
        keep++;
    else
        keep = directory_start(base, path_drives) == DirectoryStart::drive_relative ? 2 : 0;
    base[keep] = '\0';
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
    const DirectoryStart start = directory_start(text, path_drives);
    if (start == DirectoryStart::absolute) {
        debug_log("absolute \"%c\" \"%c\"\n", text[0], text[1]);
        std::strcpy(result, text);
    } else {
        const char* relative = text;
        if (start == DirectoryStart::drive_relative) {
            debug_log("relative-drive \"%s\"\n", text);
            relative += 2;
        }
        debug_log("relative \"%s\"\n", relative);
        executable_directory(result);
        if (std::strlen(result) + std::strlen(relative) >= sizeof result)
            abort_command("base string too long!");
        std::strcat(result, relative);
    }
    canonical_path(result, variable);
    if (std::strlen(variable) > LONGEST_DIRECTORY)
        abort_command("%s \"%s\" too long", label, variable);
}
