// Writing buffers and regions to files, backups, and the checks made before a write. A save
// truncates the file and writes it in place, so the recovery file is brought up to date first,
// and a save that fails after the truncation leaves the buffer modified: the text then still has
// two homes, the editor and the recovery file, until a later save succeeds.
#include <cerrno>
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "command/commands.h"
#include "command/keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/typeout.h"
#include "files/path.h"
#include "files/recovery.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "system/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

void write_range(FileStream* s, Position p1, Position p2, bool order) {
    if (order) order_positions(p1, p2);
    linebuf_flush(); // every line, the point line included, is then read from the store
    const bool crlf = current_buffer->crlf;
    for (Line* line = p1.line;; line = line->next) {
        const int from = line == p1.line ? p1.chr : 0;
        const int to = line == p2.line ? p2.chr : line_length(line);
        stream_write(line_text(line) + from, to - from, s);
        io_chars += to - from;
        if (line == p2.line) break;
        if (crlf) stream_putc(s, '\r');
        stream_putc(s, '\n');
        ++io_chars;
        ++io_lines;
    }
    stream_flush(s);
}

static bool regular_file(const char* path, FileStatus* st) {
    return file_status(path, st) && st->is_regular;
}

// The backup of a/notes.txt is a/notes.bak; a name without an extension gets ".bak" added. A
// leading dot starts a hidden name, not an extension, so ".profile" becomes ".profile.bak"
// rather than a ".bak" that every hidden file would share.
static bool backup_name(const char* path, char* result) {
    const char* base = base_name(path);
    const char* dot = base[0] ? std::strrchr(base + 1, '.') : nullptr;
    if (dot && std::strlen(dot) == 4 && common_prefix_folded(dot, ".bak") == 4) return false;
    const std::size_t keep = dot ? dot - path : std::strlen(path);
    if (keep > PATH_SIZE - 5) abort_command("string too long");
    copy_n(result, path, keep);
    appendstr_checked(result, ".bak", PATH_SIZE);
    return true;
}

void backup_file(const char* path) {
    FileStatus st;
    if (!file_status(path, &st)) return;
    char backup[PATH_SIZE];
    if (!backup_name(path, backup)) return;
    file_remove(backup);
    if (file_rename(path, backup) != 0)
        abort_command("[cannot rename to \"%s\": %s]", backup, std::strerror(errno));
}

// Ends with a fresh examination of path in every case, which check_changed_on_disk relies on.
void check_overwrite(const char* path) {
    FileStatus st;
    const Buffer* b = current_buffer;
    const bool own = b->file_name && std::strcmp(b->file_name, path) == 0;
    if (!own && regular_file(path, &st)) {
        ring_bell();
        confirm_or_abort("\"%s\" already exists; overwrite it? ", display_name(path, true));
    }
    buffer_for_file(path, nullptr, 0);
}

void check_changed_on_disk(Buffer* buffer, const char* path, const char* verb) {
    const Buffer* b = buffer_for_file(path, buffer, 2);
    if (!b || !b->diverged) return;
    ring_bell();
    redisplay();
    start_typeout("Warning");
    typeout("\"%s\" now saved on disk is not what you last", display_name(path, true));
    typeout("visited or saved.  Probably someone else is editing");
    typeout("your file at the same time.");
    typeout("");
    typeout("Type \"y\" if I should %s, anyway.", verb);
    end_typeout();
    confirm_or_abort("Shall I go ahead and %s anyway? ", verb);
    buffer_for_file(path, buffer, 0);
}

// Refreshing the recovery file must not stop a save: a failure there has its own message.
static void sync_before_truncating() {
    try {
        recovery_sync();
    } catch (const Unwind& u) {
        show_unwind(u);
    }
}

static void end_with_newline(Buffer* b) {
    if (!files_should_end_with_newline || line_length(b->last) == 0) return;
    const Position point = point_position();
    Line* line = line_insert_after(b, b->last);
    line->addr = line_store("");
    mark_modified();
    move_to(point);
}

// The text of the buffer is in the truncated file only in part: it must not look saved.
static void keep_modified_after_failure(Buffer* b) {
    if (!b->modified) mark_modified();
    sync_before_truncating();
}

void write_buffer_to_file(const char* name, bool append) {
    Buffer* b = current_buffer;
    FileStatus old;
    const bool replacing = !append && regular_file(name, &old);
    if (!append) {
        sync_before_truncating();
        if (make_backup_files) backup_file(name);
    }
    FileStream* s = open_file(name, (append ? STREAM_APPEND : STREAM_WRITE) | STREAM_TELL, true);
    try {
        // A file made anew after its backup keeps the permissions of the file it replaces.
        if (replacing && make_backup_files) fd_set_permissions(s->fd, old.permissions);
        end_with_newline(b);
        write_range(s, Position{b->first, 0}, Position{b->last, line_length(b->last)}, false);
        close_reporting(s);
    } catch (const Unwind&) {
        keep_modified_after_failure(b);
        throw;
    }
    buffer_for_file(name, b, 1);
    clear_modified();
}

// Makes b current for work, and the buffer that was current before current again, even when
// the work is abandoned.
template <class F> static void with_current(Buffer* b, F work) {
    CurrentBufferScope scope(b);
    work();
    scope.end();
}

static void offer_to_save(bool ask) {
    Buffer* b = current_buffer;
    if (!b->file_name) {
        const char* answer =
            ask_string("", "Buffer \"%s\" needs a file name; type Return to skip: ", b->name);
        if (!answer || !answer[0]) return;
        buffer_set_file(b, answer);
    }
    if (!ask || ask_yes_no("Write %s? ", b->file_name)) cmd_save_file();
}

void save_all(bool ask) {
    for (Buffer* b = buffer_list; b; b = b->next)
        if (b->modified && b->kind == KIND_FILE) with_current(b, [ask] { offer_to_save(ask); });
}
