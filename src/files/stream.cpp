// The stream table and the buffered stream operations. Bytes move one at a time through the
// stream's buffer and a system call happens only per buffer. A stream's slot is free exactly
// when its flags are 0; stream_close frees the slot before it reports a failed close, so an
// abort never leaves a half-closed stream behind.
#include "files/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/scope.h"
#include "base/unwind.h"
#include "base/utf8.h"
#include "display/message.h"
#include "system/files.h"
#include "base/memory.h"

FileStream stream_table[STREAM_SLOTS];
std::int64_t io_chars = 0;
std::int64_t io_lines = 0;
std::int64_t io_bytes = 0;
std::int64_t io_nul_bytes = 0;
int io_first_break_crlf = -1;
bool io_mixed_line_ends = false;
FileStream* debug_stream = nullptr;

FileStream* stream_from_fd(const char* name, int flags, int fd, char* buffer, int size) {
    if (flags & (STREAM_WRITE | STREAM_APPEND)) file_size_limit_is_an_error();
    FileStream* s = nullptr;
    for (FileStream& slot : stream_table)
        if (slot.flags == 0) {
            s = &slot;
            break;
        }
    if (!s) abort_command("[Too many open files!]");
    // Both allocations may fail; the slot is taken only once they have succeeded.
    OwnedText own_name(copy_string(name));
    if (!buffer) {
        buffer = static_cast<char*>(alloc_or_fail(size));
        flags |= STREAM_OWNBUF;
    }
    *s = FileStream{0, size, fd, flags, buffer, buffer, own_name.release()};
    return s;
}

static int open_by_mode(const char* name, int mode) {
    switch (mode) {
    case STREAM_READ: return open_regular_for_reading(name);
    case STREAM_WRITE: return fd_open(name, OpenMode::create);
    case STREAM_APPEND: {
        int fd = fd_open(name, OpenMode::write_existing);
        if (fd >= 0) {
            fd_seek(fd, 0, true);
            return fd;
        }
        return fd_open(name, OpenMode::create);
    }
    default: abort_command_reload("invalid F_MODE");
    }
}

FileStream* stream_open(const char* name, int flags, char* buffer, int size) {
    const int mode = flags & STREAM_MODE_MASK;
    UniqueFd fd(open_by_mode(name, mode)); // closed when no slot takes it
    if (fd.fd < 0) return nullptr;
    FileStream* s = stream_from_fd(name, flags, fd.fd, buffer, size);
    fd.release();
    return s;
}

void stream_init_string(FileStream* stream, char* buf, int size) {
    *stream = FileStream{size, size, -1, STREAM_STRING, buf, buf, nullptr};
}

int stream_fill(FileStream* s) {
    if (s->flags & (STREAM_EOF | STREAM_ERROR)) return -1;
    const long n = fd_read(s->fd, s->base, s->size);
    if (n < 0) {
        console_print("[Read error: %s]", std::strerror(errno));
        s->flags |= STREAM_EOF | STREAM_ERROR;
        return -1;
    }
    if (n == 0) {
        s->flags |= STREAM_EOF;
        return -1;
    }
    io_chars += text_char_count(s->base, n);
    io_bytes += n;
    s->count = static_cast<int>(n) - 1;
    s->ptr = s->base + 1;
    return static_cast<unsigned char>(s->base[0]);
}

int stream_getc(FileStream* s) {
    if (s->count > 0) {
        --s->count;
        return static_cast<unsigned char>(*s->ptr++);
    }
    return stream_fill(s);
}

void stream_flush(FileStream* s) {
    if (s->flags == STREAM_STRING) {
        s->count = 1;
        s->ptr = s->base + s->size - 1;
        return;
    }
    if ((s->flags & STREAM_READ) || (s->flags & STREAM_ERROR)) return;
    const char* p = s->base;
    while (p < s->ptr) {
        const long n = fd_write(s->fd, p, s->ptr - p);
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            s->flags |= STREAM_ERROR;
            abort_command_reload("[I/O error(%s); file = %s, fd = %d]", std::strerror(error),
                                 s->name ? s->name : "", s->fd);
        }
        p += n;
    }
    s->count = s->size;
    s->ptr = s->base;
}

void stream_putc(FileStream* s, int c) {
    if (s->count <= 0) stream_flush(s);
    *s->ptr++ = static_cast<char>(c);
    --s->count;
}

// The same bytes as stream_putc one at a time, moved a buffer's worth at once. A string stream
// keeps its byte-at-a-time rule, which overwrites its last byte once it is full.
void stream_write(const char* data, int n, FileStream* s) {
    if (s->flags == STREAM_STRING) {
        for (int i = 0; i < n; ++i) stream_putc(s, data[i]);
        return;
    }
    while (n > 0) {
        if (s->count <= 0) stream_flush(s);
        const int take = n < s->count ? n : s->count;
        std::memcpy(s->ptr, data, take);
        s->ptr += take;
        s->count -= take;
        data += take;
        n -= take;
    }
}

void stream_seek(FileStream* s, std::int64_t offset) {
    if (s->flags & (STREAM_WRITE | STREAM_APPEND)) stream_flush(s);
    s->count = 0;
    s->ptr = s->base;
    s->flags &= ~STREAM_EOF; // reading goes on from the new place, even after the end was met
    fd_seek(s->fd, offset);
}

void stream_close(FileStream* s) {
    if ((s->flags & (STREAM_WRITE | STREAM_APPEND)) && !(s->flags & STREAM_ERROR)) {
        // Pending output is written first; a failure there still frees the slot and the
        // descriptor before the abort goes on.
        try {
            stream_flush(s);
        } catch (const Unwind&) {
            stream_close(s);
            throw;
        }
    }
    const int result = s->fd >= 0 ? fd_close(s->fd) : 0;
    const int error = errno;
    if (s->flags & STREAM_OWNBUF) std::free(s->base);
    std::free(s->name);
    if (s == debug_stream) debug_stream = nullptr;
    *s = FileStream{0, 0, -1, 0, nullptr, nullptr, nullptr};
    if (result < 0) abort_command_reload("[%s error: %s]", "close", std::strerror(error));
}

void stream_close_quietly(FileStream* s) {
    if (s->flags == 0) return;
    // A failed close must not abort again: the abandoned command already said what went
    // wrong, and the slot is free either way.
    try {
        stream_close(s);
    } catch (const Unwind&) {
    }
}

void streams_close_all() {
    for (FileStream& s : stream_table)
        if (s.flags != 0 && !(s.flags & STREAM_KEEP)) stream_close_quietly(&s);
}

// Takes the next byte when it is a line feed, and leaves any other byte unread.
static bool peek_is_newline(FileStream* s) {
    const int c = stream_getc(s);
    if (c == '\n') return true;
    if (c >= 0) {
        --s->ptr; // stream_getc and stream_fill both leave the byte just before ptr
        ++s->count;
    }
    return false;
}

// Copies the buffered bytes up to the next line feed or NUL, at most room of them, in one
// step: the byte loop of stream_read_line then sees only the bytes that need a decision.
static int take_plain_run(FileStream* s, char* out, int room) {
    const int span = std::min(s->count, room);
    if (span <= 0) return 0;
    const void* line_end = std::memchr(s->ptr, '\n', static_cast<std::size_t>(span));
    int k = line_end ? static_cast<int>(static_cast<const char*>(line_end) - s->ptr) : span;
    if (const void* nul = std::memchr(s->ptr, '\0', static_cast<std::size_t>(k)))
        k = static_cast<int>(static_cast<const char*>(nul) - s->ptr);
    std::memcpy(out, s->ptr, static_cast<std::size_t>(k));
    s->ptr += k;
    s->count -= k;
    return k;
}

int stream_read_line(FileStream* s, char* buf, int size, bool (*grow)(char*& buf, int& size)) {
    if (s->flags & STREAM_EOF) return 1;
    int n = 0;
    int c;
    while ((c = stream_getc(s)) >= 0 && c != '\n') {
        if (c == 0) {
            ++io_nul_bytes;
            continue;
        }
        if (n >= size - 1 && !(grow && grow(buf, size))) {
            // A carriage return that only comes before the line feed is no part of the line.
            if (c == '\r' && peek_is_newline(s)) {
                buf[n] = '\0';
                io_note_line_break(true);
                ++io_lines;
                return 0;
            }
            // The rest of the line stays unread; buf is terminated so no caller can run past it.
            s->flags |= STREAM_LONGLINE;
            buf[n] = '\0';
            append_message(" [Line too long]");
            ring_bell();
            return 1;
        }
        buf[n++] = static_cast<char>(c);
        n += take_plain_run(s, buf + n, size - 1 - n);
    }
    if (c < 0) {
        buf[n] = '\0';
        if (n > 0) append_message(" [Incomplete last line]");
        return 1;
    }
    const bool crlf = n > 0 && buf[n - 1] == '\r';
    if (crlf) --n;
    buf[n] = '\0';
    io_note_line_break(crlf);
    ++io_lines;
    return 0;
}

void stream_skip_line(FileStream* s) {
    if (s->flags & STREAM_EOF) return;
    int c;
    while ((c = stream_getc(s)) >= 0 && c != '\n') {
    }
}

static void put_on_stream(void* context, int c) {
    FileStream* s = static_cast<FileStream*>(context);
    if (s->flags != STREAM_STRING) return stream_putc(s, c);
    if (s->count <= 0) return;
    *s->ptr++ = static_cast<char>(c);
    --s->count;
}

void format_to_stream_v(FileStream* stream, const char* format, FormatArgs args) {
    format_to_sink_v(put_on_stream, stream, format, args);
}
