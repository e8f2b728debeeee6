// Raising the unwinding exception; catching it and showing it is the business of each target.
#include "base/unwind.h"

#include <cstdlib>

void abort_command_v(UnwindLevel level, const char* format, FormatArgs args) {
    Unwind u{level};
    u.bell = true;
    // Without a format has_message stays false, so the message line keeps its text, though the
    // bell still sounds.
    if (format) {
        format_message_v(u.message, MESSAGE_SIZE, format, args);
        u.has_message = true;
    }
    throw u;
}

void request_exit() { throw Unwind{UnwindLevel::exit}; }

void unwind_quietly() { throw Unwind{UnwindLevel::abort}; }

void (*leave_editor_hook)(int code) = nullptr;

void leave_editor(int code) {
    if (leave_editor_hook) leave_editor_hook(code);
    // std::exit does not unwind the stack, so destructors of the callers' locals do not run; a
    // code of 3 ends as status 1.
    std::exit(code == 0 ? 0 : 1);
}

namespace {
Unwind deferred{UnwindLevel::abort};
bool has_deferred = false;
} // namespace

// One slot: a second unwinding deferred before the first is taken replaces it.
void defer_unwind(const Unwind& u) {
    deferred = u;
    has_deferred = true;
}

bool take_deferred_unwind(Unwind& u) {
    if (!has_deferred) return false;
    has_deferred = false;
    u = deferred;
    return true;
}
