// What start-up checks of the places the editor writes to: that the temporary directory can
// take a file (another one takes its place when it cannot, and a note says so), and what
// editors that stopped left behind beside the files (the recovery notice mentions it).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/settings.h"
#include "command/start_up.h"
#include "display/message.h"
#include "files/save_leftovers.h"
#include "system/files.h"
#include "system/process.h"
#include "text/line_store.h"

char temporary_directory_note[MESSAGE_SIZE];

namespace {

// A temporary directory that cannot take a file (missing, a plain file, not writable) would
// leave the line store and the recovery file nowhere, and the first refresh would fail at every
// key: the first usable one of the usual places takes its place. With none, editing goes on in
// the cache alone and the note says that a crash leaves nothing for tarn -r.
void replace_unusable_temporary_directory() {
    temporary_directory_note[0] = '\0';
    const int error = temp_directory_error(tmp_file_pathname);
    if (error == 0) return;
    const char* places[] = {environment_value("TMPDIR"), environment_value("TMP"), "/var/tmp", "/tmp",
                            home_directory};
    for (const char* dir : places) {
        if (!dir || !dir[0] || std::strlen(dir) >= PATH_SIZE || temp_directory_error(dir) != 0)
            continue;
        format_message(temporary_directory_note, sizeof temporary_directory_note,
                       "[%s: %s; temporary files go to %s]", tmp_file_pathname,
                       std::strerror(error), dir);
        copystr_checked(tmp_file_pathname, dir, PATH_SIZE);
        return;
    }
    format_message(temporary_directory_note, sizeof temporary_directory_note,
                   "[%s: %s; nothing is kept for tarn -r]", tmp_file_pathname, std::strerror(error));
}

} // namespace

void settle_temporary_directory() {
    static char settled[PATH_SIZE] = "";
    if (std::strcmp(settled, tmp_file_pathname) == 0) return;
    replace_unusable_temporary_directory();
    copystr_checked(settled, tmp_file_pathname, sizeof settled);
}

namespace {

// A directory to look in, known by the system's identity where it has one ("./" and the full
// path of "." are "."), else by its spelling.
struct Place {
    std::string dir;
    FileStatus status;
};

bool same_place(const Place& a, const Place& b) {
    if (a.status.inode == 0 || b.status.inode == 0) return a.dir == b.dir;
    return a.status.device == b.status.device && a.status.inode == b.status.inode;
}

// "." and the directories of the files the command line names, each once: a directory read
// twice would cost a second listing and count its leftovers twice.
std::vector<Place> places_of_leftovers() {
    std::vector<Place> places{{".", file_status(".")}};
    for (int i = 1; i < saved_argc; i++) {
        const char* arg = saved_argv[i];
        if (file_status(arg).kind != FileKind::regular || base_name(arg) == arg) continue;
        Place p{std::string(arg, base_name(arg) - arg), {}};
        p.status = file_status(p.dir.c_str());
        const auto same = [&](const Place& q) { return same_place(p, q); };
        if (std::none_of(places.begin(), places.end(), same)) places.push_back(p);
    }
    return places;
}

} // namespace

bool mention_save_leftovers(bool with_buffers) {
    int count = 0;
    std::string first;
    for (const Place& p : places_of_leftovers()) {
        char name[PATH_SIZE] = "";
        const int n = count_save_leftovers(p.dir.c_str(), name, sizeof name);
        if (n > 0 && count == 0) first = (p.dir == "." ? "" : p.dir) + name;
        count += n;
    }
    if (count == 0) return false;
    if (with_buffers)
        post_message("[A crashed editor left buffers (run \"tarn -r\") and %d unfinished save%s]",
                     count, count == 1 ? "" : "s");
    else if (count == 1)
        post_message("[Unfinished save of a stopped editor: %s]", first.c_str());
    else
        post_message("[%d unfinished saves of stopped editors, as %s]", count, first.c_str());
    return true;
}

