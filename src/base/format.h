// The editor's own message formatter. Every message, prompt, listing line and formatted file
// line goes through format_message, into bounded buffers that are cut silently, or into a
// sink (a file stream, the message line). Arguments are typed (FormatArg), so a directive that meets
// an argument of another type prints a neutral value instead of reading stray memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/types.h"

struct FormatArg {
    enum class Type : std::uint8_t { Int, Text, Buffer };
    Type type;
    std::int64_t value = 0;
    const char* text = nullptr;
    const ::Buffer* buffer = nullptr;

    FormatArg(int v) : type(Type::Int), value(v) {}
    FormatArg(unsigned v) : type(Type::Int), value(v) {}
    FormatArg(long v) : type(Type::Int), value(v) {}
    FormatArg(unsigned long v) : type(Type::Int), value(static_cast<std::int64_t>(v)) {}
    FormatArg(long long v) : type(Type::Int), value(v) {}
    FormatArg(const char* s) : type(Type::Text), text(s) {}
    FormatArg(std::nullptr_t) : type(Type::Text) {}
    FormatArg(const ::Buffer* b) : type(Type::Buffer), buffer(b) {}
};

using FormatArgs = std::span<const FormatArg>;

template <class... A> inline std::array<FormatArg, sizeof...(A)> format_args(const A&... a) {
    return {FormatArg(a)...};
}

// Formats into buf (capacity size, NUL included); gives the length written.
int format_message_v(char* buf, std::size_t size, const char* format, FormatArgs args);
// Formats into a sink, one byte at a time; the sink's own rules decide what happens at its end.
using FormatSink = void (*)(void* context, int c);
void format_to_sink_v(FormatSink sink, void* context, const char* format, FormatArgs args);
const char* format_static_v(const char* format, FormatArgs args);
// The debug log, which every layer may write to. The log is a file stream of the files floor,
// which sets the sink at start-up (files/debug_log.cpp); until then nothing is logged.
struct DebugSink {
    bool (*enabled)(); // true while a log was named with "-D" and has not failed to open
    void (*write)(const char* format, FormatArgs args);
};
extern DebugSink debug_sink;
bool debug_enabled_flag();
void debug_log_v(const char* format, FormatArgs args);

// The command being run, which "%f" names.
extern NamedObject* running_command;

template <class... A>
inline int format_message(char* buf, std::size_t size, const char* format, const A&... a) {
    return format_message_v(buf, size, format, format_args(a...));
}
template <class... A> inline const char* format_static(const char* format, const A&... a) {
    return format_static_v(format, format_args(a...));
}
// Callers test debug_enabled before composing a line, so a run without "-D" pays nothing.
template <class... A> inline void debug_log(const char* format, const A&... a) {
    if (debug_enabled_flag()) debug_log_v(format, format_args(a...));
}

// The static result buffer's size.
constexpr std::size_t FORMAT_STATIC_SIZE = 32768;

// Reads an optional '-' and decimal digits. A digit not below base aborts; another character
// ends the number: strict gives false and stores nothing, else the number so far is stored.
bool parse_number(const char* text, int base, bool strict, int* result);
