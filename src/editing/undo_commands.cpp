// The undo and redo commands: the current buffer's change groups taken back and put back, as
// many as the numeric argument says; a negative argument goes the other way.
#include <climits>

#include "engine/argument.h"
#include "base/handlers.h"
#include "base/unwind.h"
#include "display/message.h"
#include "text/undo.h"

namespace {

void undo_or_redo(bool redo) {
    int count = arg_count;
    if (count < 0) {
        redo = !redo;
        count = count == INT_MIN ? INT_MAX : -count;
    }
    if (count == 0) return;
    // What was there is taken back or put back before the end is reported.
    if (undo_groups(redo, count) < count)
        abort_command(redo ? "[Nothing to redo]" : "[No further undo information]");
    set_message(redo ? "[Redo!]" : "[Undo!]");
}

} // namespace

void cmd_undo() {
    undo_or_redo(false);
}

void cmd_redo() {
    undo_or_redo(true);
}
