// The memory helpers every subsystem allocates with.
#pragma once

#include <cstddef>

// Memory; failures unwind with the editor's messages.
void* alloc_or_fail(std::size_t size);
void* realloc_or_fail(void* p, std::size_t size);
void* realloc_fresh(void* p, std::size_t size);
char* copy_string(const char* s);
