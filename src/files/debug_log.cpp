// The debug log: an ordinary stream that survives abandoned commands; every line is flushed
// at once so a crash loses none of it.
#include <cstring>

#include "base/format.h"
#include "files/replace_file.h"
#include "files/stream.h"
#include "system/files.h"

namespace {
const char* debug_log_name = nullptr;
bool debug_flag = true;
} // namespace

void set_debug_log_name(const char* name) {
    debug_log_name = name;
}

// The log is opened at its first use; a failure turns debugging off for good.
bool debug_log_enabled() {
    if (!debug_flag) return false;
    if (debug_log_name) {
        const char* name = debug_log_name;
        debug_log_name = nullptr;
        debug_flag = debug_log_open(name) != nullptr;
        return debug_flag;
    }
    return debug_stream != nullptr;
}

FileStream* debug_log_open(const char* name) {
    if (debug_stream) stream_close(debug_stream);
    UniqueFd fd(create_replacing(name)); // closed when no stream takes it
    if (fd.fd < 0) return nullptr;
    debug_stream = stream_from_fd(name, STREAM_WRITE | STREAM_KEEP, fd.fd, nullptr, 1024);
    fd.release();
    return debug_stream;
}

void debug_log_write(const char* format, FormatArgs args) {
    if (!debug_stream || (debug_stream->flags & STREAM_ERROR)) return;
    format_to_stream_v(debug_stream, format, args);
    stream_flush(debug_stream);
}
