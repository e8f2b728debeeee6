// The debug log: an ordinary stream that survives abandoned commands; every line is flushed
// at once so a crash loses none of it.
#include <cstring>

#include "command/format.h"
#include "files/stream.h"

FileStream* debug_log_open(const char* name) {
    if (debug_stream) stream_close(debug_stream);
    debug_stream = stream_open(name, STREAM_WRITE | STREAM_KEEP, nullptr, 1024);
    return debug_stream;
}

void debug_log_v(const char* format, FormatArgs args) {
    if (!debug_stream || (debug_stream->flags & STREAM_ERROR)) return;
    format_to_stream_v(debug_stream, format, args);
    stream_flush(debug_stream);
}
