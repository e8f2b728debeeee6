// The path-name rules of the Windows build: drive letters, backslashes as separators, and
// network names that start with two slashes. They are pure: what they need to know of the
// system (the current drive, a drive's current directory) comes in a DriveContext, so every
// build tests them. The Windows build's canonical_path, slashes and change_dir use them.
#pragma once

#include <cstddef>

// The steps that canonical names take on every system. expand_home copies name into named
// (PATH_SIZE bytes) with a lone "~", or the "~" of "~/", replaced by home. normalise_components
// rewrites what follows the root (root_end) in place: empty and "." components go, ".." takes
// the previous component away but never the root.
void expand_home(const char* name, const char* home, char* named);
void normalise_components(char* root_end);

// Turns every backslash of s into a slash, in place.
void drive_slashes(char* s);

// What the system tells about drives (0 is A). drive_directory writes the current directory of
// a drive, with its drive ("C:\\x" or "C:/x"), into out (PATH_SIZE bytes); false when the
// drive has none (it does not exist or cannot be read).
struct DriveContext {
    int current_drive;
    bool (*drive_directory)(int drive, char* out, void* data);
    void* data;
};

// canonical_path with drives: absolute, with a drive (none for a network name), with forward
// slashes and without "." or ".." components. result holds PATH_SIZE bytes; names beyond that
// unwind with the string helpers' messages.
void drive_canonical_path(const char* name, const char* home, const DriveContext& context,
                          char* result);

// How a directory setting starts. With drives, '/' or '\\', or a letter, a colon and one of
// them, start an absolute name; a letter and a colon before anything else start a relative
// name whose drive is dropped. Without drives only '/' starts an absolute name, and a
// backslash or a colon is an ordinary character.
enum class DirectoryStart { absolute, drive_relative, relative };
DirectoryStart directory_start(const char* text, bool drives);

// A directory change split into its drive and its path: drive is -1 without a drive, path
// what follows the drive (maybe empty). A letter before the colon that is not A to Z unwinds
// with "invalid drive".
struct DriveChange {
    int drive;
    const char* path;
};
DriveChange split_drive_change(const char* path);

// Where a file name being typed splits into its directory and the name still to complete: the
// length of the directory part, its separator included, or 0 when there is none. With drives
// the separator is the last '/', or a '\\' after it, or else the colon of "C:"; without, only
// the last '/'.
std::size_t directory_part_length(const char* typed, bool drives);
