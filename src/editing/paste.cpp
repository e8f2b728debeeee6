// Inserting pasted text. The whole paste is one insertion at point, as a yank is, and one
// change group that undo takes back at once: the marks move with it, the buffer is marked
// modified, and a line that would pass the longest there may be stops it with "[line too long]", keeping what
// went in before.
#include "editing/paste.h"

#include "base/loop_state.h"
#include "display/message.h"
#include "editing/insert.h"
#include "engine/ask.h"
#include "engine/keys.h"
#include "text/buffer.h"
#include "text/undo.h"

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
