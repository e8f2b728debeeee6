// Path names with drives (see path_drives.h). A canonical name is "X:/" or "//" (a network
// name) followed by components separated by single slashes, none of them "." or "..".
#include "system/path_drives.h"

#include <cstring>

#include "base/unwind.h"
#include "base/chars.h"

void drive_slashes(char* s) {
    for (; *s; ++s)
        if (*s == '\\') *s = '/';
}

namespace {

bool is_letter(unsigned char c) {
    return (char_class_of(c) & (C_UPPER | C_LOWER)) != 0;
}

constexpr int NO_DRIVE = -1, BAD_DRIVE = -2;

// The drive that s starts with (0 is A), NO_DRIVE, or BAD_DRIVE for a letter and a colon whose
// letter is not A to Z.
int drive_of(const char* s) {
    if (!is_letter(static_cast<unsigned char>(s[0])) || s[1] != ':') return NO_DRIVE;
    const int letter = upper_case_map[static_cast<unsigned char>(s[0])];
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : BAD_DRIVE;
}

// The directory a relative name on drive (0 is A) starts from, with slashes and with its
// drive; the root of the drive when the system knows no directory for it.
void directory_of_drive(int drive, const DriveContext& context, char* out) {
    if (!context.drive_directory(drive, out, context.data) || out[0] == '\0') {
        out[0] = static_cast<char>('A' + drive);
        std::strcpy(out + 1, ":/");
    }
    drive_slashes(out);
}

} // namespace

void normalise_components(char* root_end) {
    char* out = root_end;
    const char* in = root_end;
    while (*in) {
        while (*in == '/')
            ++in;
        const char* end = in;
        while (*end && *end != '/')
            ++end;
        const std::size_t n = end - in;
        if (n == 2 && in[0] == '.' && in[1] == '.') {
            while (out > root_end && out[-1] != '/')
                --out;                 // drop the last component...
            if (out > root_end) --out; // ...and the slash before it
        } else if (n > 0 && !(n == 1 && in[0] == '.')) {
            if (out > root_end) *out++ = '/';
            std::memmove(out, in, n);
            out += n;
        }
        in = end;
    }
    *out = '\0';
}

void expand_home(const char* name, const char* home, char* named) {
    if (name[0] == '~' && (name[1] == '\0' || name[1] == '/')) {
        copystr_checked(named, home, PATH_SIZE);
        appendstr_checked(named, name + 1, PATH_SIZE);
    } else {
        copystr_checked(named, name, PATH_SIZE);
    }
}

void drive_canonical_path(const char* name, const char* home, const DriveContext& context,
                          char* result) {
    if (!name[0]) {
        result[0] = '\0';
        return;
    }
    char named[PATH_SIZE];
    expand_home(name, home, named);
    drive_slashes(named);
    const bool own_drive = drive_of(named) >= 0;
    const char* rest = own_drive ? named + 2 : named;
    const int drive = own_drive ? drive_of(named) : context.current_drive;
    // Room for a full directory and a full relative name; the result is checked after
    // normalising, since ".." may bring it back under the limit.
    char work[2 * PATH_SIZE + 4];
    // An absolute name with its own drive is taken as it stands; a network name ("//server")
    // keeps no drive; any other absolute name is on the current drive.
    if (rest[0] == '/' && (rest[1] == '/' || own_drive)) {
        std::strcpy(work, own_drive ? named : rest);
    } else if (rest[0] == '/') {
        work[0] = static_cast<char>('A' + drive);
        work[1] = ':';
        std::strcpy(work + 2, rest);
    } else {
        directory_of_drive(drive, context, work); // its drive, then its absolute directory
        std::strcat(work, "/");
        std::strcat(work, rest);
    }
    // The root: two slashes of a network name (the current directory may be one too), or the
    // drive, its colon and a slash.
    normalise_components(work[0] == '/' ? work + 2 : work + 3);
    copystr_checked(result, work, PATH_SIZE);
}

DirectoryStart directory_start(const char* text, bool drives) {
    if (!drives) return text[0] == '/' ? DirectoryStart::absolute : DirectoryStart::relative;
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (separator(text[0])) return DirectoryStart::absolute;
    if (!is_letter(static_cast<unsigned char>(text[0])) || text[1] != ':')
        return DirectoryStart::relative;
    return separator(text[2]) ? DirectoryStart::absolute : DirectoryStart::drive_relative;
}

DriveChange split_drive_change(const char* path) {
    const int drive = drive_of(path);
    if (drive == BAD_DRIVE) abort_command("invalid drive");
    return drive == NO_DRIVE ? DriveChange{-1, path} : DriveChange{drive, path + 2};
}

std::size_t directory_part_length(const char* typed, bool drives) {
    const char* separator = std::strrchr(typed, '/');
    if (drives) {
        if (const char* backslash = std::strrchr(typed, '\\'); backslash > separator)
            separator = backslash;
        if (separator == nullptr) separator = std::strrchr(typed, ':');
    }
    return separator ? static_cast<std::size_t>(separator - typed) + 1 : 0;
}
