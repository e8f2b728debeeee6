// Creating and killing buffers. Killing re-points every window that shows the buffer before
// the record goes, so no window is ever left on a dead buffer, and a buffer is current again
// before buffer_kill returns. Killed records wait on a free list for the next buffer_new.
#include <cstdlib>
#include <cstring>

#include "command/format.h"
#include "command/keymap.h"
#include "command/unwind.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/chars.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/undo.h"

void (*buffer_kill_hook)(Buffer* b) = nullptr;

static Buffer* free_buffers = nullptr; // linked through next

namespace {

// What the windows of a dying buffer show instead: found by name at first need, and never
// the dying buffer itself.
struct Replacement {
    Buffer* dying;
    const char* name;
    Buffer* buffer = nullptr;

    Buffer* get() {
        if (buffer) return buffer;
        for (Buffer* x = buffer_list; x && !buffer; x = x->next)
            if (x != dying && x->name && std::strcmp(x->name, name) == 0) buffer = x;
        if (!buffer) {
            buffer = buffer_new();
            buffer_set_name(buffer, name);
        }
        return buffer;
    }
};

void repoint_windows(Buffer* b, Replacement& replacement, bool by_default) {
    while (Window* w = window_for_buffer(b)) {
        if (by_default && window_count() > 1)
            delete_window(w);
        else
            window_show_buffer(w, replacement.get());
    }
}

// The buffer to make current when the dying one was: the current window's, else any other.
Buffer* successor(Buffer* b, Replacement& replacement) {
    Buffer* next = current_window ? current_window->buffer : nullptr;
    return next && next != b ? next : replacement.get();
}

// The buffer after b that may take its windows. The prompt's own scratch buffer is passed
// over: the kill prompt itself adds it to the list, and a window showing it would have the
// user editing the reply history as if it were text.
Buffer* next_replacement(Buffer* b) {
    Buffer* x = b->next;
    while (x && x->kind == KIND_SCRATCH && x->name && std::strcmp(x->name, "*minibuf*") == 0)
        x = x->next;
    return x;
}

void unlink_buffer(Buffer* b) {
    for (Buffer** link = &buffer_list; *link; link = &(*link)->next) {
        if (*link == b) {
            *link = b->next;
            return;
        }
    }
}

} // namespace

Buffer* buffer_new() {
    Buffer* b = free_buffers;
    if (b)
        free_buffers = b->next;
    else
        b = static_cast<Buffer*>(alloc_or_fail(sizeof(Buffer)));
    *b = Buffer{};
    b->name = const_cast<char*>(UNNAMED_BUFFER);
    b->kind = KIND_FILE;
    b->major_mode = MAJOR_TEXT;
    try {
        buffer_erase(b);
        undo_free(b); // a new buffer's first line is where its history starts
    } catch (...) {
        undo_free(b);
        b->next = free_buffers;
        free_buffers = b;
        throw;
    }
    Buffer** link = &buffer_list;
    while (*link)
        link = &(*link)->next;
    *link = b;
    return b;
}

void buffer_kill(Buffer* b) {
    Buffer* other = previous_buffer && previous_buffer != b ? previous_buffer : next_replacement(b);
    Replacement replacement{b, other && other->name ? other->name : "Main"};
    repoint_windows(b, replacement, !other);
    if (current_buffer == b) current_buffer = nullptr;
    if (previous_buffer == b) previous_buffer = current_buffer;
    if (!current_buffer) set_current_buffer(successor(b, replacement));
    unlink_buffer(b);
    if (buffer_kill_hook) buffer_kill_hook(b);
    lines_release(b->first);
    undo_free(b);
    if (b->name != UNNAMED_BUFFER) std::free(b->name);
    std::free(b->file_name);
    marks_free_all(b);
    if (b->local_map) free_keymap(b->local_map);
    *b = Buffer{};
    b->next = free_buffers;
    free_buffers = b;
}
