// buffer-position: where point is in the current buffer, by line, by character and as a
// percentage. Counts are 64-bit, and the percentage divides first once the product with 100
// could pass 32 bits, so a huge buffer never reports a wrapped number.
#include <cstdint>

#include "base/format.h"
#include "base/handlers.h"
#include "display/message.h"
#include "files/visit.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

constexpr std::int64_t LARGEST_SAFE_PRODUCT = 21474836;

struct Counts {
    std::int64_t lines = 0;
    std::int64_t point_line_number = 0;
    std::int64_t before_point = 0; // P
    std::int64_t total = 0;        // T
};

// Every line end counts one character, except after the last line.
Counts count_buffer(const Buffer* b) {
    Counts c;
    for (Line* line = b->first; line; line = line_next(line)) {
        if (line != b->first) c.total++;
        if (line == b->point_line) {
            c.point_line_number = c.lines + 1;
            c.before_point = c.total + b->point_char;
        }
        c.total += line_length(line);
        c.lines++;
    }
    return c;
}

int percentage(std::int64_t part, std::int64_t total) {
    if (total == 0) return 100;
    if (part <= LARGEST_SAFE_PRODUCT) return static_cast<int>(part * 100 / total);
    return static_cast<int>(part / (total / 100));
}

} // namespace

void cmd_buffer_position() {
    const Buffer* b = current_buffer;
    const Counts c = count_buffer(b);
    const char* text = line_text(b->point_line);
    post_message_now("[\"%s\" line %D/%D, char %D/%D (%d%%), cursor = %d/%d]", file_label(b),
                     c.point_line_number, c.lines, c.before_point, c.total,
                     percentage(c.before_point, c.total), static_cast<int>(display_width(text, ByteCount(b->point_char))),
                     static_cast<int>(display_width(text, ByteCount(line_length(b->point_line)))));
    keep_message = true;
}
