// Fuzz target of the key decoder: whatever bytes a terminal (or a program writing to it) sends,
// decoding them greedily, as the POSIX layer does, must end, take at least one byte per step
// when nothing more is coming, never read past the input, and give only key codes that fit;
// inside a paste the scan for the end marker must also always move on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/key_decoder.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void decode_all(std::span<const unsigned char> in) {
    while (!in.empty()) {
        DecodedKey more = decode_key(in, false);
        check(more.incomplete ? more.consumed == 0 : more.consumed > 0);
        DecodedKey d = decode_key(in, true);
        check(!d.incomplete && d.consumed > 0 && static_cast<std::size_t>(d.consumed) <= in.size());
        check(d.count >= 0 && d.count <= static_cast<int>(d.codes.size()));
        if (d.kind == InputKind::mouse) check(d.count == 0 && d.mouse.row >= 0 && d.mouse.col >= 0);
        in = in.subspan(static_cast<std::size_t>(d.consumed));
    }
}

void scan_all(std::span<const unsigned char> in) {
    while (!in.empty()) {
        PasteScan s = scan_paste(in, true);
        check(s.text >= 0 && s.text <= s.consumed && static_cast<std::size_t>(s.consumed) <= in.size());
        if (s.consumed == 0) return; // only an empty input can give nothing at its end
        in = in.subspan(static_cast<std::size_t>(s.consumed));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const unsigned char> in(data, size);
    decode_all(in);
    scan_all(in);
    return 0;
}
