// Reading files into buffers. The first line goes into linebuf at point; every further line is
// written straight into the line store with no per-line allocation beyond its Line record, which
// is what keeps visiting a huge file fast. While the read runs the buffer carries a temporary
// name, and it keeps that name when the read fails or is cut short, so that a later save can never
// overwrite the real file with partial text.
#include "files/visit.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/chars.h"
#include "base/format.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "system/path.h"
#include "files/recovery_owner.h"
#include "files/stream.h"
#include "system/files.h"
#include "system/platform.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"
#include "base/memory.h"
#include "text/undo.h"

static char shared_file_buffer[FILE_BUFFER_SIZE];

// A second file open at the same time (a start-up file that inserts a file, say) gets a buffer
// of its own rather than sharing one that is in use.
static char* free_file_buffer() {
    for (const FileStream& s : stream_table)
        if (s.flags != 0 && s.base == shared_file_buffer) return nullptr;
    return shared_file_buffer;
}

static void reset_io_counts() {
    io_chars = io_lines = io_bytes = io_nul_bytes = 0;
    io_first_break_crlf = -1;
    io_mixed_line_ends = false;
}

FileStream* open_file(const char* name, int mode, bool complain) {
    reset_io_counts();
    char shown[PATH_SIZE];
    copystr_checked(shown, display_name(name, false), sizeof shown);
    FileStream* s = stream_open(shown, mode, free_file_buffer(), FILE_BUFFER_SIZE);
    if (!s) {
        if (complain)
            abort_command("Couldn't %s \"%s\".", (mode & STREAM_READ) ? "open" : "create", shown);
        return nullptr;
    }
    const char* note = "";
    if (!file_may_be_written(shown) && errno != ENOENT) {
        s->flags |= STREAM_READONLY;
        note = " [Read only]";
    }
    if (mode & STREAM_TELL) post_message_now("\"%s\"%s", display_name(name, true), note);
    return s;
}

FileStream* open_file_on(const char* name, int fd, int mode) {
    reset_io_counts();
    UniqueFd owned(fd); // closed when no stream takes it
    FileStream* s =
        stream_from_fd(display_name(name, false), mode, fd, free_file_buffer(), FILE_BUFFER_SIZE);
    owned.release();
    if (mode & STREAM_TELL) post_message_now("\"%s\"", display_name(name, true));
    return s;
}

void close_reporting(FileStream* s) {
    if (s->flags & STREAM_TELL) {
        append_message(" %D lines, %D characters.", io_lines, io_chars);
        // What a save of the text will not give back is said when it is read.
        if (io_nul_bytes > 0) append_message(" [NUL bytes dropped: %D]", io_nul_bytes);
        if (io_mixed_line_ends)
            append_message(" [Mixed line ends: all saved as %s]", io_first_break_crlf == 1 ? "CR LF" : "LF");
    }
    stream_close(s);
}

enum class LineEnd { line_feed, file_end, too_long };

// A carriage return right before the line feed is no part of the line.
static LineEnd line_feed_end(const char* text, int& n) {
    const bool crlf = n > 0 && text[n - 1] == '\r';
    n -= crlf;
    io_note_line_break(crlf);
    return n > line_limit() ? LineEnd::too_long : LineEnd::line_feed;
}

// The first NUL byte at or after the stream's position in its buffer (the buffer's end when
// there is none), found again only once the position has passed it: one scan a buffer rather
// than one a line. nul is none after every fill.
static const char* next_nul(const FileStream* s, const char*& nul) {
    if (!nul || nul < s->ptr) {
        const void* found = std::memchr(s->ptr, 0, s->count);
        nul = found ? static_cast<const char*>(found) : s->ptr + s->count;
    }
    return nul;
}

// Gives the next line of s in text and n. A whole line inside the stream's buffer with no NUL
// byte, the common case, is left where it is: text points into the buffer until the next read.
// Any other line is put together in out (which grows to line_limit() + 1 characters and the
// NUL) with its NUL bytes dropped. nul is next_nul's, kept from line to line.
static LineEnd read_raw_line(FileStream* s, LineRoom& out, const char*& nul, const char*& text, int& n) {
    const int limit = line_limit();
    n = 0;
    text = out.text;
    for (;;) {
        if (s->count <= 0) {
            if (stream_fill(s) < 0) break;
            --s->ptr; // stream_fill handed out the first byte; put it back for the scan below
            ++s->count;
            nul = nullptr;
        }
        char* end = static_cast<char*>(std::memchr(s->ptr, '\n', s->count));
        int span = end ? static_cast<int>(end - s->ptr) : s->count;
        if (n == 0 && end && span <= limit + 1 && next_nul(s, nul) > end) {
            text = s->ptr;
            n = span;
            s->ptr += span + 1;
            s->count -= span + 1;
            return line_feed_end(text, n);
        }
        // Runs between NUL bytes are copied whole, up to one byte more than any line may hold.
        int i = 0;
        while (i < span && n <= limit) {
            const char* from = s->ptr + i;
            const int most = std::min(span - i, limit + 1 - n);
            const char* zero = static_cast<const char*>(std::memchr(from, 0, static_cast<std::size_t>(most)));
            const int run = zero ? static_cast<int>(zero - from) : most;
            text_reserve(out, static_cast<long>(n) + run);
            std::memcpy(out.text + n, from, static_cast<std::size_t>(run));
            n += run;
            i += run;
            if (zero) {
                ++io_nul_bytes;
                ++i;
            }
        }
        text = out.text;
        s->ptr += i;
        s->count -= i;
        if (i < span) return LineEnd::too_long; // a byte more than any line may hold
        if (end) {
            ++s->ptr;
            --s->count;
            return line_feed_end(out.text, n);
        }
    }
    return n > limit ? LineEnd::too_long : LineEnd::file_end;
}

static void note_long_line(FileStream* s) {
    s->flags |= STREAM_LONGLINE;
    append_message(" [Line too long]");
    ring_bell();
}

// The address of a line that lies whole in the stream's buffer as it lies in the file, when the
// file itself can give it (source): text and line feed in one block whose checksum is known,
// taken here when the buffer holds that block whole. 0 when the line must be copied.
static DiskAddress in_place_address(const FileStream* s, int source, const char* text, int n) {
    if (source < 0 || text < s->base || text >= s->base + s->size || n > LINE_MAX) return 0;
    const std::int64_t fill = (s->ptr - s->base) + s->count;
    const std::int64_t base = io_bytes - fill; // the file offset of the buffer's first byte
    const std::int64_t offset = base + (text - s->base);
    const std::int64_t block = offset / JBUFSIZ;
    if ((offset + n + (text[n] == '\r')) / JBUFSIZ != block) return 0; // the line feed is not in its block
    DiskAddress addr = line_source_address(source, offset);
    const std::int64_t block_bytes = std::min<std::int64_t>(JBUFSIZ, line_sources[source].stamp.size - base);
    if (addr == 0 && base == block * JBUFSIZ && fill == block_bytes) {
        line_source_note_block(source, block, s->base, static_cast<std::size_t>(fill));
        addr = line_source_address(source, offset);
    }
    return addr;
}

// Lines after the first go straight to the store, or stay where they are in the file when
// source is one; gives the last line read.
static Line* read_further_lines(FileStream* s, Line* after, int source) {
    static LineRoom text;
    Buffer* b = current_buffer;
    const char* nul = nullptr;
    for (;;) {
        const char* line_text;
        int n;
        const LineEnd end = read_raw_line(s, text, nul, line_text, n);
        Line* line = line_insert_after(b, after);
        const DiskAddress in_place = end == LineEnd::line_feed ? in_place_address(s, source, line_text, n) : 0;
        line->addr = in_place ? in_place : line_store_n(line_text, std::min(n, line_limit()));
        after = line;
        if (end == LineEnd::too_long) {
            note_long_line(s);
            return line;
        }
        if (end == LineEnd::file_end) {
            if (n > 0) append_message(" [Incomplete last line]");
            return line;
        }
        ++io_lines;
    }
}

// Puts the text that followed point back after the inserted text and gives where it now starts.
// When the joined line would be too long the tail goes on a line of its own: the read is then
// reported as cut short, but no text of the buffer is lost.
static Position append_tail(FileStream* s, const char* tail, int tail_length) {
    const Position end = point_position();
    if (end.chr + tail_length <= line_limit()) {
        linebuf_reserve(end.chr + tail_length, true);
        std::memcpy(linebuf + end.chr, tail, tail_length + 1);
        linebuf_changed(end.chr);
        linebuf_dirty = true;
        linebuf_flush();
        return end;
    }
    Line* line = line_insert_after(current_buffer, end.line);
    line->addr = line_store_n(tail, tail_length);
    if (!(s->flags & STREAM_LONGLINE)) note_long_line(s);
    return Position{line, 0};
}

// Where in linebuf the first line read goes, for grow_first_line.
static int first_line_at = 0;

// Gives the first line read more room in linebuf, up to the longest line there may be.
static bool grow_first_line(char*& buf, int& size) {
    const int most = line_limit() + 1 - first_line_at; // characters and the NUL
    if (size >= most) return false;
    const int wanted = size > most / 2 ? most : 2 * size;
    linebuf_reserve(static_cast<long>(first_line_at) + wanted - 1, true);
    buf = linebuf + first_line_at;
    size = wanted;
    return true;
}

void read_into_point(FileStream* s, int source) {
    static LineRoom tail;
    const Position start = point_position();
    const int tail_length = static_cast<int>(std::strlen(linebuf + start.chr));
    text_copy_grow(linebuf + start.chr, tail_length, tail);
    first_line_at = start.chr;
    const long room_for_line = std::min<long>(linebuf_capacity, line_limit() + 1L) - start.chr;
    const int more = stream_read_line(s, linebuf + start.chr, static_cast<int>(std::max(room_for_line, 1L)),
                                      grow_first_line);
    linebuf_changed(start.chr);
    linebuf_dirty = true;
    linebuf_flush();
    Line* last = start.line;
    if (more == 0) last = read_further_lines(s, start.line, source);
    move_to(last, line_length(last));
    const int end_char = point_position().chr;
    const Position tail_at = append_tail(s, tail.text, tail_length);
    move_to(last, end_char);
    marks_after_insert(start.line, start.chr, tail_at.line, tail_at.chr);
}

// What the last rescue has to say, kept until the key reader waits outside a prompt: a command
// run in between would put its own message over it, and over a question it would hide what is
// being asked.
static char rescue_notice[MESSAGE_SIZE];

// The status of every visited file before each key would cost a call a file at every key, and
// a change matters only once it can be seen: no wrong byte is shown meanwhile, since each block
// is checked against its sum as it is read. A look once a second finds the rest in time.
static bool files_look_due(VisitedLook look) {
    if (look == VisitedLook::now) return true;
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last_look;
    const Clock::time_point now = Clock::now();
    if (now - last_look < std::chrono::milliseconds(VISITED_LOOK_INTERVAL_MS)) return false;
    last_look = now;
    return true;
}

long check_visited_files(bool keys_waiting, VisitedLook look) {
    long all_lost = 0;
    const bool look_at_files = line_source_count > 0 && files_look_due(look);
    for (int source; (source = line_sources_check(look_at_files)) >= 0;) {
        const long lost = line_source_rescue(source);
        all_lost += lost;
        const char* shown = display_name(line_sources[source].path, true);
        if (lost == 0)
            format_message(rescue_notice, sizeof rescue_notice,
                           "[\"%s\" changed on disk; the text read from it is kept]", shown);
        else
            format_message(rescue_notice, sizeof rescue_notice,
                           "[\"%s\" changed on disk: %D lines unreadable, left empty]",
                           shown, lost);
    }
    if (rescue_notice[0] && !keys_waiting && !cursor_in_message_line) {
        post_message("%s", rescue_notice);
        ring_bell();
        rescue_notice[0] = '\0';
    }
    return all_lost;
}

// "dir/name" becomes "dir/#name+~": the buffer's name while its file is read.
static void temporary_name(const char* file, char* result) {
    const char* base = base_name(file);
    const std::size_t dir_length = base - file;
    char dir[PATH_SIZE];
    copy_n(dir, file, dir_length);
    format_message(result, PATH_SIZE, "%s#%s%s~", dir, base, "+");
}

static void set_read_only(Buffer* b, bool on) {
    const int modes = on ? b->minor_modes | MINOR_READONLY : b->minor_modes & ~MINOR_READONLY;
    if (modes != b->minor_modes) mode_lines_changed = true;
    b->minor_modes = modes;
}

// Puts the real file name back, or drops it for good when the read went wrong.
static void end_temporary_name(Buffer* b, char* real_name, bool keep_temporary) {
    if (keep_temporary) {
        std::free(real_name);
        return;
    }
    debug_log("restoring original name \"%s\"\n", real_name);
    std::free(b->file_name);
    b->file_name = real_name;
}

// Gives the buffer the temporary name for the read and gives back its real name (none without).
static char* begin_temporary_name(Buffer* b) {
    char* real_name = b->file_name;
    if (real_name) {
        char temporary[PATH_SIZE];
        temporary_name(real_name, temporary);
        debug_log("temporary name \"%s\"\n", temporary);
        b->file_name = copy_string(temporary);
    }
    return real_name;
}

// Opens name for read_file; none (with the message set) when there is nothing to read. Only a
// regular file is read: a directory would fail half-way, and a FIFO or a device such as
// /dev/zero would wait or fill memory for ever.
static FileStream* open_for_reading(const char* name, bool insert) {
    const FileKind kind = file_status(name).kind;
    const bool found = kind != FileKind::missing;
    if (kind == FileKind::directory) abort_command("[%s is a directory]", name);
    if (found && kind != FileKind::regular) abort_command("[%s is not a regular file]", name);
    FileStream* s = open_file(name, STREAM_READ | STREAM_TELL, false);
    if (!s && !insert && !found && errno == ENOENT)
        post_message("(new file)");
    else if (!s)
        post_message("Couldn't %s \"%s\".", "open", display_name(name, false));
    return s;
}

void read_file(const char* name, bool insert) {
    Buffer* b = current_buffer;
    if (!insert) {
        b->not_read = false;
        b->crlf = false; // a new file gets LF line ends
        undo_forget(b);  // visiting, or visiting again, forgets what went before
    }
    FileStream* s = open_for_reading(name, insert);
    if (!s) {
        if (!insert) tell_if_unrecovered(name); // a new file too: its buffer may be all there is
        return;
    }
    int source = -1;
    if (!insert) {
        buffer_for_file(name, b, 1);
        set_read_only(b, (s->flags & STREAM_READONLY) != 0);
        // The source is known by the file's full name, which the recover program may need too.
        if (visit_in_place && files_replaceable_while_open && b->file_name)
            source = line_source_open(b->file_name, descriptor_status(s->fd).stamp);
    }
    const Position start = point_position();
    const int kind = b->kind;
    // After a failed read the buffer keeps the temporary name.
    OwnedText real_name(begin_temporary_name(b));
    if (!insert) b->kind = KIND_SCRATCH;
    // A file read into its buffer is where undo begins; a file inserted is a change like any.
    std::optional<UndoSuspended> fresh;
    if (!insert) fresh.emplace(b);
    read_into_point(s, source);
    if (insert && io_chars > 0) {
        mark_modified();
        push_point();
    }
    move_to(start);
    const int flags = s->flags;
    if (!insert) {
        b->crlf = io_first_break_crlf == 1;
        b->read_lossily = io_nul_bytes > 0 || io_mixed_line_ends;
    }
    close_reporting(s);
    const bool failed = flags & (STREAM_ERROR | STREAM_LONGLINE);
    if (real_name) end_temporary_name(b, real_name.release(), failed);
    if (failed)
        abort_command("[Error reading file%s]",
                      insert ? ", buffer has tmp name now" : ", buffer marked as scratch with tmp name");
    b->kind = kind;
    if (!insert) tell_if_unrecovered(name); // in place of the read's own message
}
