// Creating, naming, erasing and selecting buffers, and finding the buffer that visits a file.
// The buffer list is in creation order; the current buffer owns linebuf, so every switch
// writes the old point line back before the new one is loaded. A buffer always has a line.
#include "text/buffer.h"

#include "files/file_system.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "command/argument.h"
#include "command/loop.h"
#include "command/unwind.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "extension/auto_execute.h"
#include "files/path.h"
#include "files/visit.h"
#include "text/chars.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"
#include "text/undo.h"

Buffer* buffer_list = nullptr;
Buffer* current_buffer = nullptr;
Buffer* previous_buffer = nullptr;
bool is_directory = false;
bool exists = false;
const char UNNAMED_BUFFER[] = "Sans un nom!";

// The modification time found by the last file examination.
static FileStamp examined_time;
static FileKind examined_kind = FileKind::missing;

// Windows keep their own place in a buffer; after an erase the old lines are gone.
static void windows_to_line(Buffer* b, Line* line) {
    Window* w = first_window;
    if (!w) return;
    do {
        if (w->buffer == b) {
            w->top = w->point_line = line;
            w->point_char = 0;
        }
        w = w->next;
    } while (w != first_window);
}

void buffer_erase(Buffer* b) {
    // What undo records as taken out must be the text as it is.
    if (b == current_buffer && undo_enabled()) linebuf_flush();
    const DiskAddress empty = line_store("");
    // The new line comes in before the old ones go, so the buffer is never without a line,
    // neither here nor while undo takes the erasing back.
    Line* line = line_insert_after(b, nullptr);
    line->addr = empty;
    if (line->next) lines_release(lines_unlink(b, line->next, b->last));
    b->point_line = line;
    b->point_char = 0;
    marks_reset(b, line);
    windows_to_line(b, line);
    if (b == current_buffer) {
        linebuf[0] = '\0';
        linebuf_dirty = false;
    }
    b->diverged = false;
    if (b->modified) mode_lines_changed = true;
    b->not_read = false;
    b->modified = false;
    b->read_lossily = false;
    b->file_time = FileStamp{};
}

void buffer_set_name(Buffer* b, const char* name) {
    char* copy = copy_string(name);
    if (b->name != UNNAMED_BUFFER) std::free(b->name);
    b->name = copy;
    mode_lines_changed = true;
}

// Makes saved current again after work done in another buffer has unwound; the unwinding
// already in progress reports the failure, so a second one is not raised.
static void restore_current_quietly(Buffer* saved) {
    if (!saved || !buffer_is_valid(saved)) return;
    try {
        set_current_buffer(saved);
    } catch (const Unwind&) {
    }
}

void buffer_set_file(Buffer* b, const char* name) {
    Buffer* saved = current_buffer;
    set_current_buffer(b);
    mode_lines_changed = true;
    char* old = b->file_name;
    b->file_name = nullptr;
    try {
        if (name) {
            char canonical[PATH_SIZE];
            canonical_path(name, canonical);
            if (canonical[0]) b->file_name = copy_string(canonical);
        }
        run_auto_executes(b->file_name, old);
    } catch (const Unwind&) {
        std::free(old);
        restore_current_quietly(saved);
        throw;
    }
    std::free(old);
    b->file_time = FileStamp{};
    set_diverged(b, false);
    if (saved && buffer_is_valid(saved)) set_current_buffer(saved);
}

Buffer* buffer_find(const char* name) {
    if (!name) return nullptr;
    for (Buffer* b = buffer_list; b; b = b->next)
        if (b->name && std::strcmp(b->name, name) == 0) return b;
    return nullptr;
}

bool buffer_is_valid(const Buffer* b) {
    for (const Buffer* x = buffer_list; x; x = x->next)
        if (x == b) return true;
    return false;
}

void set_current_buffer(Buffer* b) {
    if (!b || b == current_buffer) return;
    if (!buffer_is_valid(b))
        abort_command("Internal error: (0x%x) is not a valid buffer pointer!",
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(b)));
    linebuf_flush();
    current_buffer = b;
    line_fetch(b->point_line->addr, linebuf);
    linebuf_dirty = false;
    if (b->point_char > last_copy_length) b->point_char = last_copy_length;
    if (b->not_read) read_file(b->file_name, false);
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
        buffer_kill(b); // shown nowhere yet, so nothing else notices it go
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
    Buffer* b = buffer_find(name);
    if (!b) {
        b = buffer_new();
        buffer_set_name(b, name);
    }
    if (w) window_show_buffer(w, b);
    return b;
}

void toggle_minor_mode(int bits) {
    Buffer* b = current_buffer;
    if (arg_kind == ARG_NONE)
        b->minor_modes ^= bits;
    else if (arg_count != 0)
        b->minor_modes |= bits;
    else
        b->minor_modes &= ~bits;
    mode_lines_changed = true;
}

bool any_modified(bool all) {
    for (const Buffer* b = buffer_list; b; b = b->next)
        if (b->modified && b->kind != KIND_SCRATCH && (all || b->kind == KIND_FILE)) return true;
    return false;
}

const char* file_label(const Buffer* b) {
    return b->file_name ? display_name(b->file_name, true) : "[No file]";
}

void set_diverged(Buffer* b, bool value) {
    if (b->diverged == value) return;
    b->diverged = value;
    mode_lines_changed = true;
}

int buffer_line_count(const Buffer* b) {
    return line_count(b->first, nullptr);
}
