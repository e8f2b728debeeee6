// Naming, finding and removing what a killed save left beside a file. A name is recognised
// only whole (the prefix, a kind, a process number, six characters), and only this user's
// regular files are counted or removed, so nothing of anyone else's is ever touched.
#include "files/save_leftovers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/chars.h"
#include "base/format.h"
#include "system/directory.h"
#include "system/files.h"
#include "system/process.h"

namespace {

constexpr std::size_t NAME_MAX_BYTES = 255; // a name in a directory, on the usual systems
constexpr std::size_t UNIQUE = 6;

const char* kind_word(SaveFile kind) { return kind == SaveFile::new_text ? "save" : "old"; }

// The last place of mark in name (a base name may hold the mark itself), or none.
const char* last_of(const char* name, const char* mark) {
    const char* found = nullptr;
    for (const char* at = name; (at = std::strstr(at, mark)); ++at) found = at;
    return found;
}

// The process number of a leftover's name when name is one of kind (any kind: none), else 0.
long leftover_pid(const char* name, const SaveFile* kind) {
    if (name[0] != '.') return 0;
    for (SaveFile k : {SaveFile::new_text, SaveFile::old_text}) {
        if (kind && *kind != k) continue;
        char mark[16];
        format_message(mark, sizeof mark, ".tarn-%s-", kind_word(k));
        const char* at = last_of(name, mark);
        if (!at) continue;
        char* end = nullptr;
        const long pid = std::strtol(at + std::strlen(mark), &end, 10);
        if (pid > 0 && end[0] == '-' && std::strlen(end + 1) == UNIQUE) return pid;
    }
    return 0;
}

// Whether path is a leftover: this user's regular file that its editor no longer holds.
bool is_leftover(const char* path, long pid) {
    const FileStatus st = link_status(path);
    return st.kind == FileKind::regular && st.owner == user_id() &&
           !editor_still_running(static_cast<std::uint32_t>(pid), path);
}

// The directory part of path with its slash ("" for a bare name) into dir (PATH_SIZE bytes).
void directory_of(const char* path, char* dir) { copy_n(dir, path, base_name(path) - path); }

} // namespace

void save_file_template(const char* dir, const char* target, SaveFile kind, char* path) {
    char tail[64];
    format_message(tail, sizeof tail, ".tarn-%s-%D-XXXXXX", kind_word(kind), process_id());
    const std::size_t fixed = 1 + std::strlen(tail);
    const std::size_t in_path = PATH_SIZE - 1 - std::strlen(dir);
    const std::size_t room = std::min(NAME_MAX_BYTES, in_path > fixed ? in_path : fixed) - fixed;
    char base[PATH_SIZE];
    copy_n(base, base_name(target), std::min(room, std::strlen(base_name(target))));
    format_message(path, PATH_SIZE, "%s.%s%s", dir, base, tail);
}

void remove_save_leftovers(const char* target) {
    char dir[PATH_SIZE], mine[PATH_SIZE];
    directory_of(target, dir);
    save_file_template(dir, target, SaveFile::new_text, mine);
    // Ours for this file share everything up to the process number.
    const std::string prefix(base_name(mine), last_of(base_name(mine), ".tarn-save-") + 11);
    DirectoryHandle d(directory_open(dir[0] ? dir : ".", DirectoryRead::names));
    if (!d) return;
    const SaveFile kind = SaveFile::new_text;
    DirectoryEntry e;
    while (directory_read(d.get(), &e)) {
        if (std::strncmp(e.name, prefix.c_str(), prefix.size()) != 0) continue;
        const long pid = leftover_pid(e.name, &kind);
        const std::string path = std::string(dir) + e.name;
        if (pid > 0 && is_leftover(path.c_str(), pid)) remove_file(path.c_str());
    }
}

int count_save_leftovers(const char* dir, char* first, std::size_t size) {
    DirectoryHandle d(directory_open(dir, DirectoryRead::names));
    if (!d) return 0;
    int count = 0;
    DirectoryEntry e;
    while (directory_read(d.get(), &e)) {
        const long pid = leftover_pid(e.name, nullptr);
        if (pid == 0 || !is_leftover((std::string(dir) + "/" + e.name).c_str(), pid)) continue;
        if (count++ == 0) copy_n(first, e.name, std::min(size - 1, std::strlen(e.name)));
    }
    return count;
}
