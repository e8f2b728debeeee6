// Fuzz target of the key decoder: random terminal input is decoded key after key, once as a
// stream that may still grow (a sequence cut short is decided as a caller would after its wait)
// and once as input that has ended. Each step must take at least
// one byte and no more than it was given, and give one to four key codes; at the end of the
// input nothing may be left waiting. The run fails on a broken rule, a crash or a sanitizer
// report.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/key_decoder.h"

namespace {

void decode_all(std::span<const unsigned char> input, bool at_end) {
    while (!input.empty()) {
        DecodedKey d = decode_key(input, at_end);
        if (d.incomplete) {
            if (at_end) std::abort(); // nothing more is coming: it must be decided now
            d = decode_key(input, true); // what a caller does once its wait has run out
            if (d.incomplete) std::abort();
        }
        if (d.consumed < 1 || static_cast<std::size_t>(d.consumed) > input.size()) std::abort();
        if (d.count < 1 || d.count > static_cast<int>(d.codes.size())) std::abort();
        input = input.subspan(static_cast<std::size_t>(d.consumed));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> input(data, size);
    decode_all(input, false);
    decode_all(input, true);
    return 0;
}
