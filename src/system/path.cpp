// The directory stack and the path-name rules. On POSIX a path has no drive, a backslash is an
// ordinary character, and the only root is "/": a name is canonical once it is absolute and its
// components hold no empty, "." or ".." entry. On Windows the rules of drives apply
// (path_drives.h). Names never grow past PATH_SIZE - 1 characters.
#include "system/path.h"

#include <cstring>

#include "base/chars.h"
#include "base/loop_state.h"
#include "base/unwind.h"
#include "system/path_drives.h"
#include "system/directory.h"

std::vector<std::string> dir_stack;
static char display_buffer[PATH_SIZE];

const char* current_directory() { return dir_stack.empty() ? "" : dir_stack.front().c_str(); }

#ifdef _WIN32

void slashes(char* s) { drive_slashes(s); }

// "cd D:" changes the drive alone. Any other name goes to the system whole, which changes the
// drive together with the directory, or neither when the directory cannot be entered: the
// process never stays on another drive after a failed change, and "\\x" of "D:\\x" is never
// taken on the current drive.
int change_dir(const char* path) {
    const DriveChange change = split_drive_change(path);
    if (change.drive >= 0 && !change.path[0]) return change_drive(change.drive);
    return change_directory(path);
}

#else

// Here a backslash may be part of a file name.
void slashes(char*) {}

int change_dir(const char* path) { return change_directory(path); }

#endif

void cwd_refresh() {
    char cwd[PATH_SIZE];
    if (!working_directory(cwd, sizeof cwd)) abort_command_reload("Cannot get current directory");
    slashes(cwd);
    if (dir_stack.empty())
        dir_stack.emplace_back(cwd);
    else
        dir_stack.front() = cwd;
}

#ifdef _WIN32

void canonical_path(const char* name, char* result) {
    const DriveContext context = {current_drive(),
                                  [](int drive, char* out, void*) {
                                      return drive_directory(drive, out, PATH_SIZE);
                                  },
                                  nullptr};
    drive_canonical_path(name, home_directory, context, result);
}

#else

void canonical_path(const char* name, char* result) {
    if (!name[0]) {
        result[0] = '\0';
        return;
    }
    char named[PATH_SIZE];
    expand_home(name, home_directory, named);
    // Room for a full directory and a full relative name; the result is checked after
    // normalising, since ".." may bring it back under the limit.
    char work[2 * PATH_SIZE + 1];
    work[0] = '\0';
    if (named[0] != '/') {
        char cwd[PATH_SIZE];
        const char* dir = working_directory(cwd, sizeof cwd) ? cwd : current_directory();
        copy_n(work, dir, std::strlen(dir));
        std::strcat(work, "/"); // work holds at most 255 + 1 + 255 bytes
    }
    std::strcat(work, named);
    normalise_components(work + 1); // work starts with the root
    copystr_checked(result, work, PATH_SIZE);
}

#endif

const char* display_name(const char* path, bool with_home) {
    if (!path) return nullptr;
    if (std::strlen(path) > PATH_SIZE - 1) abort_command("filename longer than %d", PATH_SIZE - 1);
    copystr_checked(display_buffer, path, sizeof display_buffer);
    const char* cwd = current_directory();
    const std::size_t cwd_length = std::strlen(cwd);
    std::size_t stripped = 0;
    const char* result = display_buffer;
    if (cwd_length > 0 && std::strncmp(path, cwd, cwd_length) == 0 && path[cwd_length] == '/') {
        stripped = cwd_length + 1;
        result = display_buffer + stripped;
    }
    const std::size_t home_length = home_directory_length;
    if (with_home && home_length > stripped + 1 &&
        std::strncmp(path, home_directory, home_length) == 0 && path[home_length] == '/') {
        display_buffer[0] = '~';
        std::memmove(display_buffer + 1, path + home_length, std::strlen(path + home_length) + 1);
        result = display_buffer;
    }
    return result;
}
