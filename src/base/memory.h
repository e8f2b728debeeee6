// The memory helpers every subsystem allocates with.
#pragma once

#include <cstddef>

// Memory; failures unwind with the editor's messages. Before the first failure is final the
// reclaim hook gives back what it can (the text floor's empty line groups), set at start-up.
extern void (*memory_reclaim_hook)();
void* alloc_or_fail(std::size_t size);
void* realloc_or_fail(void* p, std::size_t size);
void* realloc_fresh(void* p, std::size_t size);
char* copy_string(const char* s);
