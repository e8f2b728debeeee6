// Raising the unwinding exception; catching it is the business of each unwinding target.
#include "command/unwind.h"

#include "display/message.h"

void abort_command_v(UnwindLevel level, const char* format, FormatArgs args) {
    if (format) {
        format_message_v(message_text, MESSAGE_SIZE, format, args);
        message_changed = true;
    }
    ring_bell();
    throw Unwind{level};
}

void request_exit() { throw Unwind{UnwindLevel::exit}; }

void unwind_quietly() { throw Unwind{UnwindLevel::abort}; }
