// Fuzz target of the recovery-file reader, which the recover program runs on files found in a
// directory anyone may write to. An input is a 4-byte little-endian length N, then N bytes of
// recovery file, then the line-store image; every buffer found is put together as the recover
// program writes it out, with both kinds of line end. A refusal is an ordinary outcome; the run fails
// only on a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/recovery_format.h"
#include "recover/recover_files.h"

namespace rf = recovery_format;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t n = std::min<std::size_t>(rf::get_word(data), size - 4);
    const std::span<const std::uint8_t> file(data + 4, n);
    const std::span<const std::uint8_t> store(data + 4 + n, size - 4 - n);
    Recovery r;
    std::string error, text;
    if (!rf::parse(file, r.contents, error)) return 0;
    r.store.assign(store.begin(), store.end());
    for (std::size_t i = 0; i < r.contents.buffers.size(); ++i) {
        buffer_text(r, i, false, text, error);
        buffer_text(r, i, true, text, error);
    }
    return 0;
}
