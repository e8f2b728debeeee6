// Killing a buffer: every window that shows it is re-pointed before the record goes, so no
// window is ever left on a dead buffer; its local keymap is freed; and a buffer is current
// again before buffer_kill returns. The store's own part is buffer_release.
#include "command/buffer_kill.h"

#include <cstring>

#include "engine/keymap.h"
#include "display/window.h"
#include "text/buffer.h"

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

} // namespace

void buffer_kill(Buffer* b) {
    Buffer* other = previous_buffer && previous_buffer != b ? previous_buffer : next_replacement(b);
    Replacement replacement{b, other && other->name ? other->name : "Main"};
    repoint_windows(b, replacement, !other);
    if (current_buffer == b) current_buffer = nullptr;
    if (previous_buffer == b) previous_buffer = current_buffer;
    if (!current_buffer) set_current_buffer(successor(b, replacement));
    if (b->local_map) free_keymap(b->local_map);
    b->local_map = nullptr;
    buffer_release(b);
}
