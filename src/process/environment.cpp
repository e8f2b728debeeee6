// The subprocess environment's list operations. The array always ends with a null entry and
// has exactly `spare` free slots after it, so an export into a spare slot never reallocates.
#include "process/environment.h"

#include "system/process.h"

#include <cstdlib>
#include <cstring>

SubprocessEnvironment subprocess_env{nullptr, false, 0};

namespace {

constexpr int GROWTH = 5;

void take_process_table() {
    if (subprocess_env.entries) return;
    static char* empty_table[1] = {nullptr};
    char** own = process_environment();
    subprocess_env.entries = own ? own : empty_table;
    subprocess_env.owned = false;
    subprocess_env.spare = 0;
}

int entry_count() {
    int n = 0;
    while (subprocess_env.entries[n]) ++n;
    return n;
}

// The slot of the entry whose name (up to and including the first "=") is text's, or none.
char** same_name_slot(const char* text) {
    const std::size_t name_length = std::strchr(text, '=') - text + 1;
    for (char** slot = subprocess_env.entries; *slot; ++slot)
        if (std::strncmp(*slot, text, name_length) == 0) return slot;
    return nullptr;
}

// Room for the present entries, the null entry and GROWTH spare slots; false when memory is
// short, leaving the list as it was.
bool grow() {
    const int n = entry_count();
    auto* bigger = static_cast<char**>(std::malloc((n + 1 + GROWTH) * sizeof(char*)));
    if (!bigger) return false;
    std::memcpy(bigger, subprocess_env.entries, (n + 1) * sizeof(char*));
    if (subprocess_env.owned) std::free(subprocess_env.entries);
    subprocess_env.entries = bigger;
    subprocess_env.owned = true;
    subprocess_env.spare = GROWTH;
    return true;
}

// A copy that fails quietly: an export that cannot be made says nothing.
char* quiet_copy(const char* text) {
    const std::size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

} // namespace

char* const* subprocess_environment() {
    take_process_table();
    return subprocess_env.entries;
}

void environment_export(const char* text) {
    take_process_table();
    if (!std::strchr(text, '=')) return;
    if (char** slot = same_name_slot(text)) {
        // The old string may belong to the process's own table, so it is left alone.
        if (char* copy = quiet_copy(text)) *slot = copy;
        return;
    }
    if (subprocess_env.spare == 0 && !grow()) return;
    char* copy = quiet_copy(text);
    if (!copy) return;
    const int n = entry_count();
    subprocess_env.entries[n] = copy;
    subprocess_env.entries[n + 1] = nullptr;
    --subprocess_env.spare;
}

void environment_unset(const char* name) {
    take_process_table();
    const std::size_t n = std::strlen(name);
    char** kept = subprocess_env.entries;
    for (char** slot = subprocess_env.entries; *slot; ++slot) {
        if (std::strncmp(*slot, name, n) == 0 && (*slot)[n] == '=') {
            ++subprocess_env.spare;
            continue;
        }
        *kept++ = *slot;
    }
    *kept = nullptr;
}
