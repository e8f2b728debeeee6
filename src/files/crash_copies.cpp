// Crash copies: "<name>.tarn-crash-XXXXXX", made exclusively (nothing existing is ever written
// over or followed) beside the buffer's file, or in the home directory for a buffer without one
// or a directory that takes no file. The text is read from the cache as it stands; the point
// line comes from linebuf when its edits could not be stored.
#include "files/crash_copies.h"

#include <cerrno>
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "display/message.h"
#include "system/files.h"
#include "system/temp_file.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

// Console lines longer than the formatter's console piece, a path among them, go out whole.
void print_whole(const char* text) {
    for (; *text; ++text) term_put_char(static_cast<unsigned char>(*text));
}

// A name for the copy in dir (which ends in a slash, or is empty): the base name, or the buffer
// name with its slashes made harmless.
int create_copy(const char* dir, const Buffer* b, char* path) {
    char name[PATH_SIZE];
    copystr_checked(name, b->file_name ? base_name(b->file_name) : b->name, sizeof name);
    for (char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\') *c = '_';
    format_message(path, PATH_SIZE, "%s%s.tarn-crash-XXXXXX", dir, name);
    return create_exclusive(path);
}

bool write_all(int fd, const char* text, std::size_t n) {
    while (n > 0) {
        const long k = fd_write(fd, text, n);
        if (k <= 0) {
            if (k == 0) errno = ENOSPC;
            return false;
        }
        text += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// The copy's bytes, gathered so that a buffer of millions of lines costs a few hundred writes.
struct CopyOut {
    int fd = -1;
    std::size_t used = 0;
    char bytes[65536];
    bool put(const char* text, std::size_t n) {
        if (used + n > sizeof bytes && !flush()) return false;
        if (n > sizeof bytes) return write_all(fd, text, n);
        std::memcpy(bytes + used, text, n);
        used += n;
        return true;
    }
    bool flush() {
        const bool ok = write_all(fd, bytes, used);
        used = 0;
        return ok;
    }
};

// The buffer's lines with its own line ends; 0 or an error number. A line the store cannot give
// unwinds, and the copy counts as lost.
int write_lines(int fd, const Buffer* b) {
    static CopyOut out; // not on the stack: the crash path may run on a small signal stack
    out.fd = fd;
    out.used = 0;
    const char* end = b->crlf ? "\r\n" : "\n";
    for (Line* l = b->first; l; l = line_next(l)) {
        const bool unstored = b == current_buffer && l == b->point_line && linebuf_dirty;
        const char* text = unstored ? linebuf : line_text(l);
        const std::size_t n = unstored ? std::strlen(linebuf) : line_length(l);
        if (!out.put(text, n) || (line_next(l) && !out.put(end, std::strlen(end)))) return errno;
    }
    return out.flush() ? sync_descriptor(fd) : errno;
}

// Gives 0 and the copy's path, or the error number of the last place tried.
int write_copy(const Buffer* b, char* path) {
    char dir[PATH_SIZE] = "";
    errno = 0;
    if (b->file_name) copy_n(dir, b->file_name, base_name(b->file_name) - b->file_name);
    int fd = b->file_name ? create_copy(dir, b, path) : -1;
    if (fd < 0 && home_directory[0]) {
        format_message(dir, sizeof dir, "%s/", home_directory);
        fd = create_copy(dir, b, path);
    }
    if (fd < 0) return errno ? errno : ENOENT; // none tried: no file name and no home
    int error = EIO;
    try {
        error = write_lines(fd, b);
    } catch (const Unwind&) {
    }
    fd_close(fd);
    if (error) remove_file(path);
    return error;
}

} // namespace

bool write_crash_copies(bool earlier_kept) {
    console_print(earlier_kept ? "Your last changes could not be kept for \"tarn -r\":\n"
                               : "Your buffers could not be kept for \"tarn -r\":\n");
    bool all = true;
    for (const Buffer* b = buffer_list; b; b = b->next) {
        if (!b->modified || b->kind == KIND_SCRATCH) continue;
        char path[PATH_SIZE];
        const int error = write_copy(b, path);
        char line[2 * PATH_SIZE];
        if (error == 0)
            format_message(line, sizeof line, "  %s written to %s\n", b->name, path);
        else
            format_message(line, sizeof line, "  %s LOST: %s\n", b->name, std::strerror(error));
        print_whole(line);
        all = all && error == 0;
    }
    return all;
}
