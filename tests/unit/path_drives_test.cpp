// Path names with drives, with a system of three drives whose current directories are known:
// canonical names are absolute, with a drive, slashes and no "." or ".." components.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/types.h"
#include "base/unwind.h"
#include "display/message.h"
#include "expect_unwind.h"
#include "system/path_drives.h"

namespace {

// C: is current in C:\x, D: in D:\work\src; E: exists with no directory known; the others
// do not exist.
bool fake_drive_directory(int drive, char* out, void*) {
    const char* dirs[] = {nullptr, nullptr, "C:\\x", "D:\\work\\src", ""};
    if (drive < 0 || drive >= 5 || dirs[drive] == nullptr) return false;
    std::strcpy(out, dirs[drive]);
    return true;
}

std::string canonical(const char* name, int current_drive = 2) {
    const DriveContext context = {current_drive, fake_drive_directory, nullptr};
    char out[PATH_SIZE];
    drive_canonical_path(name, "C:/Users/someone", context, out);
    return out;
}

TEST(DrivePaths, CanonicalNames) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"a/../b/./c", "C:/x/b/c"},
        {"a\\..\\b\\.\\c", "C:/x/b/c"},
        {"..", "C:/"},
        {"../../..", "C:/"},
        {"/", "C:/"},
        {"\\tmp\\\\file.txt", "C:/tmp/file.txt"},
        {"C:\\Program Files\\.\\Tarn\\..\\doc", "C:/Program Files/doc"},
        {"c:/lower", "c:/lower"},
        // A drive with a relative directory is taken from that drive's own directory.
        {"D:notes.txt", "D:/work/src/notes.txt"},
        {"d:..\\include\\a.h", "D:/work/include/a.h"},
        {"D:", "D:/work/src"},
        {"E:file", "E:/file"}, // a drive without a known directory starts at its root
        {"Q:file", "Q:/file"},
        // Network names keep no drive; ".." never goes above the two slashes.
        {"\\\\server\\share\\dir\\..\\f", "//server/share/f"},
        {"//server/..", "//"},
        {"~", "C:/Users/someone"},
        {"~/a.txt", "C:/Users/someone/a.txt"},
        {"~other", "C:/x/~other"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canonical(c.name), c.expected) << c.name;
    // On another current drive, a name without a drive is on that drive.
    EXPECT_EQ(canonical("f.c", 3), "D:/work/src/f.c");
    EXPECT_EQ(canonical("/f.c", 3), "D:/f.c");
}

TEST(DrivePaths, NamesBeyondTheLimitUnwind) {
    EXPECT_UNWIND(canonical(std::string(300, 'x').c_str()));
    // The directory and the name together are over the limit, but ".." brings them back.
    const std::string back = std::string(198, 'y') + "/../" + std::string(52, 'z');
    EXPECT_EQ(canonical(back.c_str()), "C:/x/" + std::string(52, 'z'));
    const std::string over = "D:" + std::string(250, 'z');
    EXPECT_UNWIND(canonical(over.c_str()));
}

TEST(DrivePaths, DirectoryChangesSplitOffTheirDrive) {
    const struct {
        const char* path;
        int drive;
        const char* rest;
    } cases[] = {{"c:", 2, ""},        {"D:\\work", 3, "\\work"}, {"z:x", 25, "x"},
                 {"/tmp", -1, "/tmp"}, {"1:", -1, "1:"},          {"", -1, ""}};
    for (const auto& c : cases) {
        DriveChange d = split_drive_change(c.path);
        EXPECT_EQ(d.drive, c.drive) << c.path;
        EXPECT_STREQ(d.path, c.rest) << c.path;
    }
    // A letter of the code page that is no letter from A to Z is no drive.
    EXPECT_UNWIND(split_drive_change("\x82:\\"));
    EXPECT_STREQ(message_text, "invalid drive");
}

TEST(DrivePaths, DirectorySettingsAbsoluteWithAndWithoutDrives) {
    const struct {
        const char* text;
        DirectoryStart with_drives, without;
    } cases[] = {
        {"/usr/share", DirectoryStart::absolute, DirectoryStart::absolute},
        {"\\share", DirectoryStart::absolute, DirectoryStart::relative},
        {"C:/tarn", DirectoryStart::absolute, DirectoryStart::relative},
        {"c:\\tarn", DirectoryStart::absolute, DirectoryStart::relative},
        {"C:doc", DirectoryStart::drive_relative, DirectoryStart::relative},
        {"C:", DirectoryStart::drive_relative, DirectoryStart::relative},
        {"1:/x", DirectoryStart::relative, DirectoryStart::relative},
        {"doc", DirectoryStart::relative, DirectoryStart::relative},
        {"", DirectoryStart::relative, DirectoryStart::relative},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directory_start(c.text, true), c.with_drives) << c.text;
        EXPECT_EQ(directory_start(c.text, false), c.without) << c.text;
    }
}

// A file name being completed splits after its directory: with drives after the last '/',
// a later '\\', or else the drive's colon; without drives only '/' separates.
TEST(DrivePaths, TypedNamesSplitBeforeTheNameToComplete) {
    const struct {
        const char* typed;
        std::size_t with_drives, without;
    } cases[] = {
        {"C:\\users\\ro", 9, 0},
        {"C:\\users\\", 9, 0},
        {"Z:/work/src\\wi", 12, 8},
        {"dir\\su", 4, 0},
        {"a\\b/c", 4, 4},
        {"C:no", 2, 0},
        {"C:", 2, 0},
        {"src/ma", 4, 4},
        {"readme", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directory_part_length(c.typed, true), c.with_drives) << c.typed;
        EXPECT_EQ(directory_part_length(c.typed, false), c.without) << c.typed;
    }
}

} // namespace
