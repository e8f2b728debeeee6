// Buffers and the files they visit: the examination of a file, the buffer that visits it,
// visiting a file in a new buffer, selecting a buffer by name into a window, and giving a
// buffer its file (which runs the auto-execute commands that match the name).
#include "base/scope.h"
#include "engine/keys.h"
#include "files/visit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/unwind.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "system/path.h"
#include "system/files.h"
#include "text/buffer.h"
#include "base/memory.h"

bool is_directory = false;
bool exists = false;

// The modification time found by the last file examination.
static FileStamp examined_time;
static FileKind examined_kind = FileKind::missing;

void (*file_named_hook)(const char* new_name, const char* old_name) = nullptr;

void buffer_set_file(Buffer* b, const char* name) {
    CurrentBufferScope scope(b);
    mode_lines_changed = true;
    OwnedText old(b->file_name);
    b->file_name = nullptr;
    if (name) {
        char canonical[PATH_SIZE];
        canonical_path(name, canonical);
        if (canonical[0]) b->file_name = copy_string(canonical);
    }
    file_named_hook(b->file_name, old.get());
    old.reset();
    b->file_time = FileStamp{};
    set_diverged(b, false);
    scope.end();
}

Buffer* buffer_for_file(const char* name, Buffer* b, int flags) {
    char canonical[PATH_SIZE];
    canonical_path(name, canonical);
    if (!(flags & 2)) {
        const FileStatus st = file_status(canonical);
        examined_kind = st.kind;
        is_directory = st.kind == FileKind::directory;
        exists = st.kind == FileKind::regular;
        examined_time = st.kind == FileKind::missing ? FileStamp{} : st.stamp;
    }
    if (!(flags & 4) && is_directory) abort_command("[%s is a directory]", canonical);
    // A FIFO or a device is never a buffer's file: reading one may never end, and a save
    // would replace it by a plain file.
    if (!(flags & 4) && examined_kind != FileKind::missing && !is_directory && !exists)
        abort_command("[%s is not a regular file]", canonical);
    if (flags & 1) {
        b->file_time = exists ? examined_time : FileStamp{};
        set_diverged(b, false);
    }
    Buffer* result = nullptr;
    for (Buffer* x = buffer_list; x; x = x->next) {
        if (!x->file_name || std::strcmp(x->file_name, canonical) != 0) continue;
        if (x->file_time != examined_time) set_diverged(x, true);
        if (!b || x == b) result = x;
    }
    return result;
}

// The base name of the file, or the first "%s.%d" form of it that no buffer has yet.
static void name_for_file(Buffer* b) {
    char base[BUFFER_NAME_SIZE];
    copystr_checked(base, base_name(b->file_name), sizeof base);
    char name[BUFFER_NAME_SIZE];
    copystr_checked(name, base, sizeof name);
    for (int n = 1; buffer_find(name); ++n)
        format_message(name, sizeof name, "%s.%d", base, n);
    buffer_set_name(b, name);
}

Buffer* buffer_visit_new(Window* w, const char* name, bool read_now, bool run_queued) {
    Buffer* remembered = current_buffer;
    if (Buffer* found = buffer_for_file(name, nullptr, 0)) {
        if (read_now) {
            set_current_buffer(found);
            set_current_buffer(remembered);
        }
        if (w) window_show_buffer(w, found);
        return found;
    }
    Buffer* b = buffer_new();
    try {
        buffer_set_file(b, name);
        if (!b->file_name) abort_command("[No file name]");
        name_for_file(b);
    } catch (const Unwind&) {
        buffer_release(b); // shown nowhere yet, so nothing else notices it go
        throw;
    }
    buffer_for_file(b->file_name, b, 3);
    b->not_read = read_now;
    set_current_buffer(b);
    if (w) window_show_buffer(w, b);
    if (run_queued) run_queued_keys();
    b->not_read = !read_now;
    set_current_buffer(remembered);
    return b;
}

Buffer* buffer_select_by_name(Window* w, const char* name) {
    Buffer* b = buffer_named(name);
    if (w) window_show_buffer(w, b);
    return b;
}
