// Writing a file so that a failure at any moment (a full disk, a size limit, a signal) leaves
// either the old file or the whole new text, never less. The new text goes to a fresh file
// made exclusively beside the old one, is synced, and is renamed over it, keeping the old
// file's mode and owner. Where a rename would change what the name means to others (a file
// with other hard links, one owned by someone else, a directory the user may not write in),
// the old text is copied aside first, the file is rewritten in place, and the copy is put back
// when the writing fails. A symbolic link is written through, to the file it leads to, only
// when that is the file the buffer came from or the user says so.
#include "files/replace_file.h"

#include <cerrno>
#include <cstring>

#include "base/format.h"
#include "engine/keys.h"
#include "base/unwind.h"
#include "base/settings.h"
#include "display/message.h"
#include "system/files.h"
#include "system/platform.h"
#include "system/path.h"
#include "files/save_leftovers.h"
#include "files/stream.h"
#include "files/visit.h"
#include "system/temp_file.h"
#include "text/buffer.h"
#include "base/chars.h"
#include "text/line_store.h"

namespace {

// The save under way, for the crash path: the new file to remove, or the copy to put back.
struct PendingSave {
    const char* temp = nullptr; // a new file not yet renamed over the target
    const char* copy = nullptr; // the old text of a file being rewritten in place ...
    const char* target = nullptr;
    int copy_fd = -1; // ... and a descriptor on it
};
PendingSave pending;

// Names what the crash path must undo while the object lives.
struct PendingGuard {
    explicit PendingGuard(const PendingSave& p) { pending = p; }
    PendingGuard(const PendingGuard&) = delete;
    PendingGuard& operator=(const PendingGuard&) = delete;
    ~PendingGuard() { pending = PendingSave{}; }
};

// The file a save really writes.
struct SaveTarget {
    char path[PATH_SIZE]; // name itself, or the file its symbolic link leads to
    FileStatus status;    // that file's; kind missing for a new file
    bool in_place;        // rewritten where it is, with a copy kept aside
};

// The directory part of path, with its slash, into dir.
void directory_part(const char* path, char* dir) { copy_n(dir, path, base_name(path) - path); }

// Follows a symbolic link at name, asking first unless it leads to the file known.
void resolve_target(const char* name, const FileStamp* known, SaveTarget& t) {
    copystr_checked(t.path, name, sizeof t.path);
    if (confirm_writing_through_link(name, known) && !resolve_link(name, t.path))
        abort_command("[%s is a symbolic link to nowhere]", name);
    t.status = file_status(t.path);
    const FileKind kind = t.status.kind;
    if (kind == FileKind::directory) abort_command("[%s is a directory]", t.path);
    if (kind != FileKind::missing && kind != FileKind::regular)
        abort_command("[%s is not a regular file]", t.path);
    const bool other_owner = t.status.owner != user_id() && user_id() != 0;
    t.in_place = kind == FileKind::regular &&
                 (t.status.links > 1 || other_owner || !directory_writable(t.path));
}

bool backup_name(const char* path, char* result) {
    return backup_name_by_rule(path, backup_replaces_extension, result);
}

[[noreturn]] void write_failed(const char* name, int fd, int error) {
    abort_command_reload("[I/O error(%s); file = %s, fd = %d]", std::strerror(error),
                         display_name(name, false), fd);
}

// Writes the text to an open descriptor through a stream, syncs and closes it.
void write_and_close(const char* name, int fd, const NewText& text) {
    FileStream* s = open_file_on(name, fd, STREAM_WRITE | (text.tell ? STREAM_TELL : 0));
    text.write(s, text.context);
    stream_flush(s);
    if (const int error = sync_descriptor(fd)) {
        s->flags |= STREAM_ERROR;
        write_failed(name, fd, error);
    }
    close_reporting(s);
}

// A new temporary file of kind for target in dir (which ends in a slash, or is empty for the
// current directory), made exclusively: an existing name, a symbolic link included, is never
// opened. The name goes to path (PATH_SIZE bytes); -1 and errno on failure.
int create_in(const char* dir, const char* target, SaveFile kind, char* path) {
    save_file_template(dir, target, kind, path);
    return create_exclusive(path);
}

// A new file beside path, made exclusively; its name goes to temp.
int create_beside(const char* path, char* temp) {
    char dir[PATH_SIZE];
    directory_part(path, dir);
    const int fd = create_in(dir, path, SaveFile::new_text, temp);
    if (fd < 0) abort_command("Couldn't %s \"%s\".", "create", display_name(path, false));
    return fd;
}

// The hard link that keeps the old file as its backup while the new text takes its name.
void link_backup(const char* path) {
    char backup[PATH_SIZE];
    if (!backup_name(path, backup)) return;
    remove_file(backup);
    if (const int error = link_file(path, backup))
        abort_command("[cannot rename to \"%s\": %s]", backup, std::strerror(error));
}

void replace_by_rename(const char* name, const SaveTarget& t, const NewText& text, bool backup) {
    char temp[PATH_SIZE];
    const int fd = create_beside(t.path, temp);
    PendingGuard guard(PendingSave{temp, nullptr, nullptr, -1});
    try {
        if (t.status.kind == FileKind::regular) copy_file_identity(fd, t.status);
        write_and_close(name, fd, text);
        if (backup && t.status.kind == FileKind::regular) link_backup(t.path);
        if (const int error = rename_file(temp, t.path))
            abort_command("[cannot rename to \"%s\": %s]", t.path, std::strerror(error));
    } catch (const Unwind&) {
        remove_file(temp);
        throw;
    }
    sync_directory_of(t.path);
}

// A copy of the old text, beside it when its directory allows, else in the temporary one.
int keep_copy(const SaveTarget& t, char* copy) {
    char dir[PATH_SIZE];
    if (directory_writable(t.path))
        directory_part(t.path, dir);
    else
        path_join(dir, sizeof dir, tmp_file_pathname, "");
    const int fd = create_in(dir, t.path, SaveFile::old_text, copy);
    const int old = fd < 0 ? -1 : open_regular_for_reading(t.path);
    const int error = fd < 0 || old < 0 ? errno : copy_file_contents(old, fd);
    if (old >= 0) fd_close(old);
    if (error) {
        if (fd >= 0) {
            fd_close(fd);
            remove_file(copy);
        }
        abort_command("[cannot keep a copy of \"%s\": %s]", display_name(t.path, false),
                      std::strerror(error));
    }
    return fd;
}

// Puts the kept copy back after a failed rewrite; the copy stays where it is if that fails too.
void put_copy_back(const char* target, int copy_fd, const char* copy) {
    const int fd = open_for_rewriting(target);
    const int error = fd < 0 ? errno : copy_file_contents(copy_fd, fd);
    if (fd >= 0) fd_close(fd);
    fd_close(copy_fd);
    if (error == 0)
        remove_file(copy);
    else
        append_message(" [old text kept in %s]", copy);
}

void rewrite_in_place(const char* name, const SaveTarget& t, const NewText& text, bool backup) {
    char copy[PATH_SIZE];
    const int copy_fd = keep_copy(t, copy);
    PendingGuard guard(PendingSave{nullptr, copy, t.path, copy_fd});
    line_sources_rescue_file(t.status.stamp); // the lines read from it must not see it rewritten
    try {
        const int fd = open_for_rewriting(t.path);
        if (fd < 0) abort_command("Couldn't %s \"%s\".", "create", display_name(t.path, false));
        write_and_close(name, fd, text);
    } catch (const Unwind&) {
        put_copy_back(t.path, copy_fd, copy);
        throw;
    }
    fd_close(copy_fd);
    char backup_path[PATH_SIZE];
    if (!backup || !backup_name(t.path, backup_path)) {
        remove_file(copy);
        return;
    }
    // The copy becomes the backup where the directory lets it; where it does not, the user who
    // asked for backups hears that this save made none.
    const int error = directory_writable(t.path) ? rename_file(copy, backup_path) : EACCES;
    if (error) {
        remove_file(copy);
        append_message(" [no backup: %s]", std::strerror(error));
    }
}

} // namespace

void write_saved_range(FileStream* s, void* range) {
    const SavedRange& r = *static_cast<const SavedRange*>(range);
    write_range(s, r.from, r.to, r.order);
}

void undo_interrupted_save() {
    if (pending.temp) remove_file(pending.temp);
    if (pending.copy) put_copy_back(pending.target, pending.copy_fd, pending.copy);
    pending = PendingSave{};
}

bool confirm_writing_through_link(const char* name, const FileStamp* known) {
    if (link_status(name).kind != FileKind::link) return false;
    const FileStatus to = file_status(name);
    if (!known || known->inode != to.inode || known->device != to.device)
        confirm_or_abort("\"%s\" is a symbolic link; write through it? ", display_name(name, true));
    return true;
}

bool replace_file_text(const char* name, const NewText& text, const FileStamp* known, bool backup) {
    SaveTarget t;
    resolve_target(name, known, t);
    remove_save_leftovers(t.path); // of saves of this file that a killed editor left
    if (t.in_place)
        rewrite_in_place(name, t, text, backup);
    else
        replace_by_rename(name, t, text, backup);
    return std::strcmp(t.path, name) != 0;
}

bool replace_file(const char* name, SavedRange range, const FileStamp* known, bool backup) {
    return replace_file_text(name, NewText{write_saved_range, &range, true}, known, backup);
}

int create_replacing(const char* name) {
    char target[PATH_SIZE];
    copy_n(target, name, std::strlen(name) < PATH_SIZE ? std::strlen(name) : PATH_SIZE - 1);
    if (link_status(name).kind == FileKind::link && !resolve_link(name, target)) {
        errno = ENOENT;
        return -1;
    }
    const FileStatus old = file_status(target);
    if (old.kind != FileKind::missing && old.kind != FileKind::regular)
        return fd_open(target, OpenMode::write_existing); // a terminal, a pipe: nothing to replace
    if (old.kind == FileKind::regular && (old.links > 1 || !directory_writable(target)))
        return open_for_rewriting(target);
    char dir[PATH_SIZE], temp[PATH_SIZE];
    directory_part(target, dir);
    const int fd = create_in(dir, target, SaveFile::new_text, temp);
    if (fd < 0) return -1;
    if (old.kind == FileKind::regular) copy_file_identity(fd, old);
    if (const int error = rename_file(temp, target)) {
        fd_close(fd);
        remove_file(temp);
        errno = error;
        return -1;
    }
    return fd;
}

bool backup_name_by_rule(const char* path, bool replace_extension, char* result) {
    const char* base = base_name(path);
    const std::size_t n = std::strlen(base);
    if (n >= 4 && common_prefix_folded(base + n - 4, ".bak") == 4) return false;
    if (std::strlen(path) > PATH_SIZE - 5) abort_command("string too long");
    const char* dot = replace_extension ? std::strrchr(base, '.') : nullptr;
    copy_n(result, path, dot ? dot - path : std::strlen(path));
    appendstr_checked(result, ".bak", PATH_SIZE);
    return true;
}
