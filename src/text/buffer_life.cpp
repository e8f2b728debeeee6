// Creating and releasing buffers. Released records wait on a free list for the next
// buffer_new; a buffer is current again before buffer_release returns, when another exists.
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/scope.h"
#include "base/unwind.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"
#include "base/memory.h"
#include "text/undo.h"

void (*buffer_kill_hook)(Buffer* b) = nullptr;

static Buffer* free_buffers = nullptr; // linked through next

namespace {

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
    ScopeExit back_to_free_list([b] { // the record is not lost if the erase fails
        undo_free(b);
        b->next = free_buffers;
        free_buffers = b;
    });
    buffer_erase(b);
    undo_free(b); // a new buffer's first line is where its history starts
    back_to_free_list.release();
    Buffer** link = &buffer_list;
    while (*link)
        link = &(*link)->next;
    *link = b;
    return b;
}

void buffer_release(Buffer* b) {
    if (previous_buffer == b) previous_buffer = nullptr;
    if (current_buffer == b) {
        current_buffer = nullptr;
        Buffer* next = previous_buffer ? previous_buffer : buffer_list == b ? b->next : buffer_list;
        if (next) set_current_buffer(next);
    }
    unlink_buffer(b);
    if (buffer_kill_hook) buffer_kill_hook(b);
    lines_release(b->first);
    undo_free(b);
    if (b->name != UNNAMED_BUFFER) std::free(b->name);
    std::free(b->file_name);
    marks_free_all(b);
    *b = Buffer{};
    b->next = free_buffers;
    free_buffers = b;
}
