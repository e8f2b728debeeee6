// The three ways a command unwinds to the innermost command loop. A failure is never returned
// on the command path: it is thrown as one small exception that carries the level, and every
// unwinding target (the command loops, read_reply, source_file, start-up) catches it.
#pragma once

#include "command/format.h"

enum class UnwindLevel { reload = 1, abort = 2, exit = 3 };

struct Unwind {
    UnwindLevel level;
};

// Formats the message (when a format is given) into message_text, rings the bell and unwinds.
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
