// Fuzz target of the recovery-file reader, which the recover program runs on files found in a
// directory anyone may write to. An input is a 4-byte little-endian length N, then N bytes of
// recovery file, then the line-store image (put in a file, which recover reads a block at a
// time); every buffer found is put together as the recover program writes it out, with both
// kinds of line end. A refusal is an ordinary outcome; the run fails
// only on a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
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
    static std::string store_path;
    if (store_path.empty()) {
        char tmpl[] = "/tmp/tarn-recovery-fuzz-XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd < 0) return 0;
        close(fd);
        store_path = tmpl;
        std::atexit([] { std::remove(store_path.c_str()); });
    }
    FILE* f = std::fopen(store_path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(store.data(), 1, store.size(), f);
    std::fclose(f);
    r.store_path = store_path;
    for (std::size_t i = 0; i < r.contents.buffers.size(); ++i) {
        MissingLines missing;
        buffer_text(r, i, false, text, error, missing);
        buffer_text(r, i, true, text, error, missing);
    }
    return 0;
}
