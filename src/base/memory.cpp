// The memory helpers: a failed allocation unwinds with the editor's message.

#include <cstdlib>
#include <cstring>

#include "base/unwind.h"

void* alloc_or_fail(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) abort_command_reload("[Out of memory]");
    return p;
}

void* realloc_or_fail(void* p, std::size_t size) {
    if (!p) return alloc_or_fail(size);
    void* q = std::realloc(p, size ? size : 1);
    if (!q) abort_command_reload("[out of memory]");
    return q;
}

void* realloc_fresh(void* p, std::size_t size) {
    if (p) {
        if (void* q = std::realloc(p, size ? size : 1)) return q;
        std::free(p); // the caller overwrites the contents, so the old block is not needed
    }
    return alloc_or_fail(size);
}

char* copy_string(const char* s) {
    if (!s) return nullptr;
    const std::size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(alloc_or_fail(n));
    std::memcpy(copy, s, n);
    return copy;
}
