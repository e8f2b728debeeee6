// Inserting pasted text. The whole paste is one insertion at point, as a yank is, and one
// change group that undo takes back at once: the marks move with it, the buffer is marked
// modified, and a line that would pass LINE_MAX stops it with "[line too long]", keeping what
// went in before.
#include "editing/paste.h"

#include "base/loop_state.h"
#include "display/message.h"
#include "editing/insert.h"
#include "minibuffer/prompt.h"
#include "text/buffer.h"
#include "text/undo.h"

std::string paste_text_for_buffer(std::string_view pasted, bool line_breaks) {
    std::string text;
    text.reserve(pasted.size());
    for (std::size_t i = 0; i < pasted.size(); i++) {
        char c = pasted[i];
        if (c == '\0') continue;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') i++;
            if (line_breaks) text += '\n';
            continue;
        }
        text += c;
    }
    return text;
}

bool insert_pasted_text(std::string_view pasted) {
    this_cmd = CMD_OTHER;
    if (current_buffer->minor_modes & MINOR_READONLY) {
        ring_bell();
        set_message("[Buffer is read-only]");
        return false;
    }
    undo_boundary(); // not part of the typing before it, nor of what follows
    insert_string(paste_text_for_buffer(pasted, !minibuffer_active).c_str());
    undo_boundary();
    return true;
}
