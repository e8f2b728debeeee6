// The editor's formatter, its static result buffer and the number reader. All of the
// formatter's state is local to one call, so a format may run inside another (an abort
// reporting a bad directive does). Output into a bounded buffer stops at its capacity less one
// and is always NUL-terminated; output into a sink goes wherever the sink sends it.
#include "base/format.h"

#include <climits>
#include <cstring>

#include "base/chars.h"
#include "base/unwind.h"

namespace {

// One directive's options, as read from the format.
struct Spec {
    bool left = false;
    char pad = ' ';
    int width = -1;     // -1: none given
    int precision = -1; // -1: none given
};

// Where the output goes (a sink, else a bounded buffer) and which argument comes next.
struct Formatter {
    FormatSink sink;
    void* context;
    char* ptr;
    std::size_t room;
    FormatArgs args;
    std::size_t next = 0;

    void put(int c) {
        if (sink) return sink(context, c);
        // A bounded buffer holds what fits and drops the rest without notice.
        if (room == 0) return;
        *ptr++ = static_cast<char>(c);
        --room;
    }
    void put_n(int c, int n) {
        for (; n > 0; --n)
            put(c);
    }
    const FormatArg* take() { return next < args.size() ? &args[next++] : nullptr; }
    std::int64_t take_int() {
        const FormatArg* a = take();
        return a && a->type == FormatArg::Type::Int ? a->value : 0;
    }
    const char* take_text() {
        const FormatArg* a = take();
        return a && a->type == FormatArg::Type::Text ? a->text : nullptr;
    }
    const char* take_buffer_name() {
        const FormatArg* a = take();
        return a && a->type == FormatArg::Type::Buffer && a->buffer ? a->buffer->name : nullptr;
    }
};

void put_text(Formatter& f, const Spec& s, const char* text) {
    if (!text) text = "(null)";
    int n = static_cast<int>(std::strlen(text));
    if (s.precision > 0 && s.precision < n) n = s.precision;
    const int padding = s.width - n;
    if (!s.left) f.put_n(' ', padding);
    for (int i = 0; i < n; ++i)
        f.put(static_cast<unsigned char>(text[i]));
    if (s.left) f.put_n(' ', padding);
}

void put_number(Formatter& f, Spec s, std::int64_t value, int base) {
    if (s.width < 0 && s.precision >= 0) {
        s.width = s.precision;
        s.pad = '0';
    }
    char digits[24];
    int n = 0;
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    do {
        digits[n++] = "0123456789abcdef"[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    const int padding = s.width - n - (value < 0 ? 1 : 0);
    // Zeros go between the sign and the digits ("-0042"); spaces go before the sign.
    if (value < 0 && s.pad == '0') f.put('-');
    if (!s.left) f.put_n(s.pad, padding);
    if (value < 0 && s.pad != '0') f.put('-');
    while (n > 0)
        f.put(digits[--n]);
    if (s.left) f.put_n(s.pad, padding);
}

// The printed form of a key code's low 8 bits.
const char* key_text(int key, char* cells) {
    const int c = key & 0xFF;
    if (c == 27) return "ESC";
    if (char_class[c] & C_PRINT) {
        cells[0] = static_cast<char>(c);
        cells[1] = '\0';
    } else {
        cells[0] = '^';
        cells[1] = c == 127 ? '?' : static_cast<char>(c + 64);
        cells[2] = '\0';
    }
    return cells;
}

void convert(Formatter& f, const Spec& s, char conversion) {
    char cells[3];
    switch (conversion) {
    case 'd':
    case 'D':
        put_number(f, s, f.take_int(), 10);
        break;
    case 'o':
    case 'O':
        put_number(f, s, f.take_int(), 8);
        break;
    case 'x':
    case 'X':
        put_number(f, s, f.take_int(), 16);
        break;
    case 'c':
        f.put(static_cast<int>(f.take_int() & 0xFF));
        break;
    case 's':
        put_text(f, s, f.take_text());
        break;
    case 'b':
        put_text(f, s, f.take_buffer_name());
        break;
    case 'f':
        put_text(f, s, running_command && running_command->name ? running_command->name : "");
        break;
    case 'p':
        put_text(f, s, key_text(static_cast<int>(f.take_int()), cells));
        break;
    case 'n':
        put_text(f, s, f.take_int() == 1 ? "" : "s");
        break;
    case '%':
        f.put('%');
        break;
    default:
        abort_command("Unknown format directive: \"%%%c\"", static_cast<unsigned char>(conversion));
    }
}

// Reads digits or '*' (the next argument) at p; -1 stays when there are neither.
const char* read_count(Formatter& f, const char* p, int& count) {
    if (*p == '*') {
        count = static_cast<int>(f.take_int());
        return p + 1;
    }
    if (*p < '0' || *p > '9') return p;
    count = 0;
    while (*p >= '0' && *p <= '9')
        count = count * 10 + (*p++ - '0');
    return p;
}

const char* directive(Formatter& f, const char* p) {
    Spec s;
    if (*p == '-') s.left = true, ++p;
    if (*p == '0') s.pad = '0', ++p;
    p = read_count(f, p, s.width);
    if (s.width < -1) s.left = true, s.width = -s.width;
    if (*p == '.') {
        p = read_count(f, p + 1, s.precision);
        if (s.precision < 0) s.precision = 0;
    }
    char conversion = *p;
    if (conversion == 'l')
        conversion = static_cast<char>(upper_case_map[static_cast<unsigned char>(*++p)]);
    if (conversion == '\0') return p; // a lone '%' at the end prints nothing
    convert(f, s, conversion);
    return p + 1;
}

void format_onto(Formatter& f, const char* format) {
    for (const char* p = format; *p;) {
        if (*p != '%')
            f.put(static_cast<unsigned char>(*p++));
        else
            p = directive(f, p + 1);
    }
}

char static_result[FORMAT_STATIC_SIZE];

} // namespace

NamedObject* running_command;

int format_message_v(char* buf, std::size_t size, const char* format, FormatArgs args) {
    if (size == 0) return 0;
    Formatter f{nullptr, nullptr, buf, size - 1, args};
    format_onto(f, format);
    *f.ptr = '\0';
    return static_cast<int>(f.ptr - buf);
}

void format_to_sink_v(FormatSink sink, void* context, const char* format, FormatArgs args) {
    Formatter f{sink, context, nullptr, 0, args};
    format_onto(f, format);
}

const char* format_static_v(const char* format, FormatArgs args) {
    format_message_v(static_result, sizeof static_result, format, args);
    return static_result;
}

bool parse_number(const char* text, int base, bool strict, int* result) {
    const bool negative = *text == '-';
    if (negative) ++text;
    int value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') {
            if (strict) return false;
            break;
        }
        const int digit = *text - '0';
        if (digit >= base) abort_command("You must specify in base %d.", base);
        // An absurdly long number sticks at the largest int instead of
        // wrapping round to a small or negative value.
        value = value > (INT_MAX - digit) / base ? INT_MAX : value * base + digit;
    }
    *result = negative ? -value : value;
    return true;
}
