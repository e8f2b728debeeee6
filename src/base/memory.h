// The memory helpers every subsystem allocates with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Memory; failures unwind with the editor's messages. Before the first failure is final the
// reclaim hook gives back what it can (the text floor's empty line groups), set at start-up.
extern void (*memory_reclaim_hook)();
void* alloc_or_fail(std::size_t size);
void* realloc_or_fail(void* p, std::size_t size);
void* realloc_fresh(void* p, std::size_t size);
char* copy_string(const char* s);

// Copies n bytes, at most SHORT_COPY_MAX, by two fixed-size moves that may overlap rather than
// a call: for the few bytes of one character, copied for every character a screen shows.
constexpr int SHORT_COPY_MAX = 16;
inline void copy_short(char* to, const char* from, int n) {
    auto two_moves = [&](auto unit) {
        constexpr int size = sizeof unit;
        std::memcpy(&unit, from, size);
        decltype(unit) last;
        std::memcpy(&last, from + n - size, size);
        std::memcpy(to, &unit, size);
        std::memcpy(to + n - size, &last, size);
    };
    if (n >= 8) two_moves(std::uint64_t{});
    else if (n >= 4) two_moves(std::uint32_t{});
    else if (n >= 2) two_moves(std::uint16_t{});
    else if (n == 1) *to = *from;
}
