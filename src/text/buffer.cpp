// Creating, naming, erasing and selecting buffers. The buffer list is in creation order; the
// current buffer owns linebuf, so every switch writes the old point line back before the new
// one is loaded. A buffer always has a line.
#include "text/buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/unwind.h"
#include "system/path.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"
#include "base/memory.h"
#include "text/undo.h"

Buffer* buffer_list = nullptr;
Buffer* current_buffer = nullptr;
Buffer* previous_buffer = nullptr;
bool mode_lines_changed;
void (*buffer_erase_hook)(Buffer* b, Line* line) = nullptr;
void (*buffer_read_hook)(Buffer* b) = nullptr;
const char UNNAMED_BUFFER[] = "Sans un nom!";

void buffer_erase(Buffer* b) {
    // What undo records as taken out must be the text as it is.
    if (b == current_buffer && undo_enabled()) linebuf_flush();
    const DiskAddress empty = line_store("");
    // The new line comes in before the old ones go, so the buffer is never without a line,
    // neither here nor while undo takes the erasing back.
    Line* line = line_insert_after(b, nullptr);
    line->addr = empty;
    // The marks leave the old lines before those are released: moving a mark touches the
    // line it leaves, and a released line must stay untouched until it is reused.
    marks_reset(b, line);
    if (line_next(line)) lines_release(lines_unlink(b, line_next(line), b->last));
    b->point_line = line;
    b->point_char = 0;
    if (buffer_erase_hook) buffer_erase_hook(b, line);
    if (b == current_buffer) {
        linebuf[0] = '\0';
        linebuf_dirty = false;
    }
    b->diverged = false;
    if (b->modified) mode_lines_changed = true;
    b->not_read = false;
    b->modified = false;
    b->read_lossily = false;
    b->link_noted = false;
    b->file_time = FileStamp{};
}

void buffer_set_name(Buffer* b, const char* name) {
    char* copy = copy_string(name);
    if (b->name != UNNAMED_BUFFER) std::free(b->name);
    b->name = copy;
    mode_lines_changed = true;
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
    linebuf_fetch(b->point_line->addr);
    linebuf_dirty = false;
    if (b->point_char > last_copy_length) b->point_char = last_copy_length;
    if (b->not_read && buffer_read_hook) buffer_read_hook(b);
}

Buffer* buffer_named(const char* name) {
    Buffer* b = buffer_find(name);
    if (!b) {
        b = buffer_new();
        buffer_set_name(b, name);
    }
    return b;
}

void toggle_minor_mode(int bits, bool argument_given, int count) {
    Buffer* b = current_buffer;
    if (!argument_given)
        b->minor_modes ^= bits;
    else if (count != 0)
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

void set_diverged(Buffer* b, bool value) {
    if (b->diverged == value) return;
    b->diverged = value;
    mode_lines_changed = true;
}

int buffer_line_count(const Buffer* b) {
    return line_count(b->first, nullptr);
}

void CurrentBufferScope::end() {
    ended = true;
    if (buffer_is_valid(saved)) set_current_buffer(saved);
}

CurrentBufferScope::~CurrentBufferScope() {
    if (ended) return;
    try {
        end();
    } catch (const Unwind&) {
    }
}

const char* file_label(const Buffer* b) {
    return b->file_name ? display_name(b->file_name, true) : "[No file]";
}
