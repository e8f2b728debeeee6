// The editor's own message formatter and the thin operations built on it. Every message,
// prompt, listing line and formatted file line goes through format_message, into bounded
// buffers that are cut silently. Arguments are typed (FormatArg), so a directive that meets
// an argument of another type prints a neutral value instead of reading stray memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "types.h"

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

// True while a debug log was named with "-D" and has not failed to open.
bool debug_enabled_flag();

template <class... A> inline std::array<FormatArg, sizeof...(A)> format_args(const A&... a) {
    return {FormatArg(a)...};
}

// Formats into buf (capacity size, NUL included); gives the length written.
int format_message_v(char* buf, std::size_t size, const char* format, FormatArgs args);
// Formats onto a stream (string or file); the stream's own rules decide what happens at its end.
void format_to_stream_v(FileStream* stream, const char* format, FormatArgs args);
const char* format_static_v(const char* format, FormatArgs args);
void post_message_v(const char* format, FormatArgs args);
void post_message_now_v(const char* format, FormatArgs args);
void append_message_v(const char* format, FormatArgs args);
void console_print_v(const char* format, FormatArgs args);
void debug_log_v(const char* format, FormatArgs args);

template <class... A>
inline int format_message(char* buf, std::size_t size, const char* format, const A&... a) {
    return format_message_v(buf, size, format, format_args(a...));
}
template <class... A> inline void format_to_stream(FileStream* s, const char* format, const A&... a) {
    format_to_stream_v(s, format, format_args(a...));
}
template <class... A> inline const char* format_static(const char* format, const A&... a) {
    return format_static_v(format, format_args(a...));
}
template <class... A> inline void post_message(const char* format, const A&... a) {
    post_message_v(format, format_args(a...));
}
template <class... A> inline void post_message_now(const char* format, const A&... a) {
    post_message_now_v(format, format_args(a...));
}
template <class... A> inline void append_message(const char* format, const A&... a) {
    append_message_v(format, format_args(a...));
}
template <class... A> inline void console_print(const char* format, const A&... a) {
    console_print_v(format, format_args(a...));
}
// Callers test debug_enabled before composing a line, so a run without "-D" pays nothing.
template <class... A> inline void debug_log(const char* format, const A&... a) {
    if (debug_enabled_flag()) debug_log_v(format, format_args(a...));
}

// The log's file name given with "-D" (none: no log).
void set_debug_log_name(const char* name);
// The static result buffer's size.
constexpr std::size_t FORMAT_STATIC_SIZE = 32768;

// Reads an optional '-' and decimal digits. A digit not below base aborts; another character
// ends the number: strict gives false and stores nothing, else the number so far is stored.
bool parse_number(const char* text, int base, bool strict, int* result);
// Asks for a number with ask_string and parse_number; anything else aborts.
int ask_number(const char* prompt, const char* default_text, int base);
