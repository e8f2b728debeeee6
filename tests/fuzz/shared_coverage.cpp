// Built without coverage instrumentation: an instrumented file would have the compiler's own
// declarations of the section bounds beside these, and its counters registered under them.
#include "shared_coverage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace {

// Copies whole pages around the counters, redzones of neighbouring globals included, which
// the address sanitizer must not check; volatile keeps the loop from becoming a memcpy call.
__attribute__((no_sanitize("address"))) void copy_pages(std::uint8_t* to, const std::uint8_t* from,
                                                        std::size_t n) {
    volatile std::uint8_t* t = to;
    const volatile std::uint8_t* f = from;
    for (std::size_t i = 0; i < n; ++i)
        t[i] = f[i];
}

[[noreturn]] void cannot_share() {
    std::perror("fuzz: cannot share the coverage counters");
    std::abort();
}

} // namespace

void share_coverage_counters() {
    std::uint8_t* const first = __start___sancov_cntrs;
    std::uint8_t* const last = __stop___sancov_cntrs;
    if (!first || first == last) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(first) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(last) + page - 1) & ~(page - 1);
    auto* at = reinterpret_cast<std::uint8_t*>(begin);
    const std::size_t size = end - begin;
    void* saved = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (saved == MAP_FAILED) cannot_share();
    copy_pages(static_cast<std::uint8_t*>(saved), at, size);
    if (mmap(at, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
        cannot_share();
    copy_pages(at, static_cast<std::uint8_t*>(saved), size);
    munmap(saved, size);
}
