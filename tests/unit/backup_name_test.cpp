// Backup names under both rules: the whole name and ".bak" (POSIX), or the extension of the
// last component replaced (Windows); a name that already ends in ".bak" gets none.
#include <gtest/gtest.h>

#include <string>

#include "base/types.h"
#include "files/replace_file.h"

namespace {

struct Case {
    const char* path;
    bool replace_extension;
    const char* backup; // nullptr: no backup
};

TEST(BackupName, FollowsTheRuleOfTheSystem) {
    const Case cases[] = {
        {"a/notes.txt", false, "a/notes.txt.bak"},
        {"a/notes.txt", true, "a/notes.bak"},
        {"a/notes.tar.gz", true, "a/notes.tar.bak"},
        {"a.dir/notes", true, "a.dir/notes.bak"}, // a dot in a directory is no extension
        {"C:/x/README", true, "C:/x/README.bak"},
        {"a/notes.bak", false, nullptr},
        {"a/NOTES.BAK", true, nullptr},
    };
    for (const Case& c : cases) {
        char result[PATH_SIZE] = "";
        const bool made = backup_name_by_rule(c.path, c.replace_extension, result);
        SCOPED_TRACE(std::string(c.path) + (c.replace_extension ? " (extension replaced)" : ""));
        EXPECT_EQ(made, c.backup != nullptr);
        if (c.backup) {
            EXPECT_STREQ(result, c.backup);
        }
    }
}

} // namespace
