// The three ways a command unwinds to the innermost command loop. A failure is never returned
// on the command path: it is thrown as one small exception that carries the level and the
// message, and every unwinding target (the command loops, read_reply, source_file, start-up)
// catches it. Whoever ends an unwinding shows what it carries (show_unwind, on the message
// line), so this layer knows nothing of the display.
#pragma once

#include "base/format.h"

enum class UnwindLevel { reload = 1, abort = 2, exit = 3 };

struct Unwind {
    UnwindLevel level;
    bool bell = false;        // the bell sounds when the unwinding is shown
    bool has_message = false; // message replaces the message line's text
    char message[MESSAGE_SIZE] = {};
};

// Formats the message (when a format is given) into the unwinding, asks for the bell and unwinds.
[[noreturn]] void abort_command_v(UnwindLevel level, const char* format, FormatArgs args);

[[noreturn]] inline void abort_command() { abort_command_v(UnwindLevel::abort, nullptr, {}); }
[[noreturn]] inline void abort_command_reload() {
    abort_command_v(UnwindLevel::reload, nullptr, {});
}
template <class... A> [[noreturn]] inline void abort_command(const char* format, const A&... a) {
    abort_command_v(UnwindLevel::abort, format, format_args(a...));
}
template <class... A>
[[noreturn]] inline void abort_command_reload(const char* format, const A&... a) {
    abort_command_v(UnwindLevel::reload, format, format_args(a...));
}
// The exit request of exit-tarn: no message, no bell.
[[noreturn]] void request_exit();
// Unwinds with level abort, without a message and without the bell (a "no" to a question).
[[noreturn]] void unwind_quietly();

// The final exit: 0 is a normal exit, any other value the crash path. What it must do (the
// terminal restored, the line store and the recovery file closed or kept) is the roof's, which
// sets the hook at start-up; without one the process just ends.
extern void (*leave_editor_hook)(int code);
[[noreturn]] void leave_editor(int code);

// An unwinding that ends below the display, where nothing can be shown, is kept here until the
// next redisplay shows it.
void defer_unwind(const Unwind& u);
// Gives the kept unwinding once; false when there is none.
bool take_deferred_unwind(Unwind& u);
