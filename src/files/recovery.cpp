// The editor's side of the recovery file: its creation in the temporary directory, every
// refresh, and the crash save. A refresh first puts every referenced text into the line-store
// file, so the two files always agree; the header's counts say where the data ends, because the
// file is rewritten from offset 0 and never truncated. A full rewrite of a big buffer is made
// by a child process on a snapshot of memory and renamed into place (system/background_writer.h);
// the next refresh waits for it, and edits inside lines then patch the file it left.
#include "files/recovery.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/chars.h"
#include "base/format.h"
#include "base/loop_state.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "console/terminal.h"
#include "display/message.h"
#include "files/recovery_format.h"
#include "files/replace_file.h"
#include "files/stream.h"
#include "system/background_writer.h"
#include "system/files.h"
#include "system/process.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"

namespace rf = recovery_format;

static bool recovery_tried = false;
static FileStream* recovery_stream = nullptr;
static char recovery_path[PATH_SIZE];
static char recovery_buffer[FILE_BUFFER_SIZE];
static rf::Header header;
// The layout of what is in the file: all of it is written in one layout, chosen at each full
// rewrite. The classic one holds 31-bit addresses, so a store that has grown past them needs
// the wide one whatever huge-files says now.
static const rf::Layout* layout = &rf::CLASSIC;

static const rf::Layout& wanted_layout() {
    return huge_files || store_next > rf::CLASSIC.address_mask ? rf::WIDE : rf::CLASSIC;
}

static bool counts_for_recovery(const Buffer* b) { return b->modified && b->kind != KIND_SCRATCH; }

// The header names the line store as the store itself gives it.
static void note_store_name(const char* name) {
    const char* base = base_name(name);
    if (std::strlen(base) > rf::NAME_SIZE - 1) {
        recovery_tried = true; // the header could not name the store: no recovery file at all
        abort_command("temporary filename too long; recovery disabled.");
    }
    copystr_checked(header.store_name, base, sizeof header.store_name);
}

static void recovery_create() {
    recovery_tried = true;
    note_store_name(store_path ? store_path : "");
    char path[PATH_SIZE];
    path_join(path, sizeof path, tmp_file_pathname, "trXXXXXX");
    const int fd = make_temp_file(path, "recovery (disabling it)");
    copystr_checked(recovery_path, path, sizeof recovery_path);
    recovery_stream = stream_from_fd(recovery_path, STREAM_WRITE | STREAM_KEEP, fd, recovery_buffer,
                                     sizeof recovery_buffer);
    header.pid = static_cast<std::uint32_t>(process_id());
}

// What the last full write laid out, one entry per buffer it listed: enough to patch the file
// in place while no line has been made or released since.
struct WrittenBuffer {
    Buffer* buffer;
    std::string name, file_name;
    std::uint32_t line_count;
    std::int64_t words_at;  // file offset of the buffer's first address word
    Line* point_line;       // a line whose index is known ...
    std::uint32_t point_at; // ... and that index
};
static std::vector<WrittenBuffer> written;
static bool written_valid = false;

static void write_record(FileStream* out, const Buffer* b, std::uint32_t line_count,
                         std::uint32_t point_at) {
    rf::Record r;
    copy_n(r.buffer_name, b->name ? b->name : "", rf::NAME_SIZE - 1);
    copy_n(r.file_name, b->file_name ? b->file_name : "", rf::NAME_SIZE - 1);
    r.line_count = line_count;
    r.point_line = point_at;
    r.point_char = static_cast<std::uint32_t>(b->point_char);
    std::uint8_t bytes[rf::WIDE.record_size];
    rf::encode_record(r, *layout, bytes);
    stream_write(reinterpret_cast<const char*>(bytes), static_cast<int>(layout->record_size), out);
}

static void write_header(FileStream* out) {
    header.time = static_cast<std::uint32_t>(std::time(nullptr));
    header.version = layout->version;
    header.store_next = store_next;
    std::uint8_t bytes[rf::WIDE.header_size];
    rf::encode_header(header, bytes);
    stream_seek(out, 0);
    stream_write(reinterpret_cast<const char*>(bytes), static_cast<int>(layout->header_size), out);
}

static void write_word(FileStream* out, DiskAddress addr) {
    std::uint8_t word[8];
    rf::put_field(word, addr, layout->word_size);
    stream_write(reinterpret_cast<const char*>(word), static_cast<int>(layout->word_size), out);
}

// Rewrites everything. One walk over each buffer's lines both writes their address words and
// counts them; the header and the records, which need the counts, are written after.
static void write_everything(std::uint32_t count, FileStream* out) {
    written.clear();
    const std::size_t word_size = layout->word_size;
    auto words_at = static_cast<std::int64_t>(layout->header_size + count * layout->record_size);
    std::uint8_t chunk[8192];
    for (Buffer* b = buffer_list; b; b = b->next) {
        if (!counts_for_recovery(b)) continue;
        stream_seek(out, words_at);
        std::uint32_t lines = 0, point_at = 0;
        std::size_t used = 0;
        for (const Line* l = b->first; l; l = l->next) {
            if (l == b->point_line) point_at = lines;
            ++lines;
            rf::put_field(chunk + used, l->addr, word_size);
            used += word_size;
            if (used == sizeof chunk) {
                stream_write(reinterpret_cast<const char*>(chunk), static_cast<int>(used), out);
                used = 0;
            }
        }
        stream_write(reinterpret_cast<const char*>(chunk), static_cast<int>(used), out);
        written.push_back({b, b->name ? b->name : "", b->file_name ? b->file_name : "", lines,
                           words_at, b->point_line, point_at});
        words_at += static_cast<std::int64_t>(word_size) * lines;
    }
    write_header(out);
    for (const WrittenBuffer& w : written) write_record(out, w.buffer, w.line_count, w.point_at);
}

// The index of line in w's buffer, stepping outward from the line whose index is known, so the
// cost is the distance point moved rather than the size of the buffer. -1 if it is not there.
static long index_near(const WrittenBuffer& w, const Line* line) {
    const Line* up = w.point_line;
    const Line* down = w.point_line;
    for (long d = 0; up || down; ++d) {
        if (down == line) return w.point_at + d;
        if (up == line) return static_cast<long>(w.point_at) - d;
        if (down) down = down->next;
        if (up) up = up->prev;
    }
    return -1;
}

// The buffers listed now are the ones the file lists, with the same names and line counts.
static bool same_layout(std::uint32_t count) {
    if (!written_valid || recovery_changes.full || written.size() != count || layout != &wanted_layout())
        return false;
    std::size_t i = 0;
    for (Buffer* b = buffer_list; b; b = b->next) {
        if (!counts_for_recovery(b)) continue;
        const WrittenBuffer& w = written[i++];
        if (w.buffer != b || w.name != (b->name ? b->name : "") ||
            w.file_name != (b->file_name ? b->file_name : ""))
            return false;
    }
    return true;
}

// Patches the file after edits that stayed inside lines: the header, each record's point and
// the address word of each line typed into. Gives false when a line cannot be placed.
static bool write_changes() {
    for (WrittenBuffer& w : written) {
        const long at = index_near(w, w.buffer->point_line);
        if (at < 0) return false;
        w.point_line = w.buffer->point_line;
        w.point_at = static_cast<std::uint32_t>(at);
    }
    write_header(recovery_stream);
    for (const WrittenBuffer& w : written) write_record(recovery_stream, w.buffer, w.line_count, w.point_at);
    const RecoveryChanges& c = recovery_changes;
    for (int i = 0; i < c.count; ++i) {
        for (const WrittenBuffer& w : written) {
            if (w.buffer != c.buffers[i]) continue;
            const long at = index_near(w, c.lines[i]);
            if (at < 0) return false;
            stream_seek(recovery_stream, w.words_at + static_cast<std::int64_t>(layout->word_size) * at);
            write_word(recovery_stream, c.lines[i]->addr);
        }
    }
    return true;
}

long recovery_background_lines = HUGE_STORE_RECORDS;

// The layout a child is writing: the buffers and their points as they were when it was made.
// The line counts and the points' numbers come back in its report.
static std::vector<WrittenBuffer> handed;

// Runs in the child: the whole file on fd, its layout reported as a count and a point number
// per buffer.
static int write_in_child(int fd, std::vector<std::uint32_t>& words) {
    try {
        FileStream* out = stream_from_fd(recovery_path, STREAM_WRITE, fd, recovery_buffer,
                                         sizeof recovery_buffer);
        write_everything(header.buffer_count, out);
        stream_flush(out);
    } catch (...) {
        return errno != 0 ? errno : EIO;
    }
    for (const WrittenBuffer& w : written) words.insert(words.end(), {w.line_count, w.point_at});
    return 0;
}

static void write_in_background(std::uint32_t count) {
    handed.clear();
    for (Buffer* b = buffer_list; b; b = b->next)
        if (counts_for_recovery(b))
            handed.push_back({b, b->name ? b->name : "", b->file_name ? b->file_name : "", 0, 0, b->point_line, 0});
    if (background_start(recovery_path, recovery_stream->fd, write_in_child)) return;
    write_everything(count, recovery_stream); // no process to be had: the editor writes it itself
    stream_flush(recovery_stream);
    written_valid = true;
}

// Takes in the outcome of a child that has ended (waiting for it with wait): the stream moves
// to the file the child left at the path. A failure stops every later refresh, as a failed
// write of the editor's own does.
static void collect_background(bool wait) {
    BackgroundOutcome outcome;
    if (!background_finish(wait, outcome)) return;
    if (outcome.error == 0 && outcome.words.size() != 2 * handed.size()) outcome.error = EIO;
    if (outcome.error != 0) {
        if (outcome.fd >= 0) fd_close(outcome.fd);
        recovery_stream->flags |= STREAM_ERROR;
        abort_command_reload("[I/O error(%s); file = %s, fd = %d]", std::strerror(outcome.error),
                             recovery_path, recovery_stream->fd);
    }
    fd_close(recovery_stream->fd);
    recovery_stream->fd = outcome.fd;
    auto words_at = static_cast<std::int64_t>(layout->header_size + handed.size() * layout->record_size);
    for (std::size_t i = 0; i < handed.size(); ++i) {
        handed[i].line_count = outcome.words[2 * i];
        handed[i].point_at = outcome.words[2 * i + 1];
        handed[i].words_at = words_at;
        words_at += static_cast<std::int64_t>(layout->word_size) * handed[i].line_count;
    }
    written.swap(handed);
    written_valid = true;
}

bool recovery_sync(bool may_defer) {
    if (background_busy()) {
        // The next refresh starts only when the last one is in the file, so changes never pile up
        // behind a slow one; while keys are waiting it is put off like a full rewrite.
        collect_background(false);
        if (background_busy() && may_defer) return false;
        collect_background(true);
    }
    std::uint32_t count = 0;
    for (const Buffer* b = buffer_list; b; b = b->next) count += counts_for_recovery(b);
    header.buffer_count = count;
    if (count == 0) return true;
    const bool in_place = same_layout(count);
    // A full rewrite costs in proportion to the lines; while keys are pending it waits for the
    // pause after them, when it costs the user nothing.
    if (!in_place && may_defer && written_valid) return false;
    linebuf_flush();
    blocks_sync();
    if (!in_place) layout = &wanted_layout();
    if (!recovery_tried) recovery_create();
    if (!recovery_stream || (recovery_stream->flags & STREAM_ERROR)) return true;
    written_valid = false; // until this write has gone through
    if (in_place && write_changes()) {
        stream_flush(recovery_stream);
        written_valid = true;
    } else if (!crash_in_progress && line_records_made() >= recovery_background_lines) {
        stream_flush(recovery_stream);
        write_in_background(count);
    } else {
        write_everything(count, recovery_stream);
        stream_flush(recovery_stream);
        written_valid = true;
    }
    recovery_changes = RecoveryChanges{};
    recovery_changes.full = false;
    return true;
}

void recovery_close(bool remove) {
    background_stop(recovery_path);
    if (recovery_stream) {
        FileStream* s = recovery_stream;
        recovery_stream = nullptr;
        try {
            stream_close(s);
        } catch (const Unwind&) {
            // The process is ending; a failed close has nothing left to protect.
        }
    }
    if (remove && recovery_path[0]) remove_file(recovery_path);
    recovery_path[0] = '\0';
}

// Work that may abort (a full disk, an unreadable block) must not unwind out of the crash path.
template <class F> static void without_unwinding(F work) {
    try {
        work();
    } catch (const Unwind&) {
    }
}

[[noreturn]] void crash_save(int code, int error_number) {
    if (crash_in_progress) {
        console_print("\r\nYou may have lost your work!\n");
    } else {
        crash_in_progress = true;
        undo_interrupted_save();
        without_unwinding([] {
            linebuf_flush();
            recovery_sync();
        });
        console_print("TARN CRASH!! (code %d; last errno %d)\n", code, error_number);
        bool modified = true;
        without_unwinding([&] { modified = any_modified(true); });
        const bool kept = recovery_stream && !(recovery_stream->flags & STREAM_ERROR);
        if (modified && kept) {
            console_print("Your buffers have been saved.\n");
            console_print("Use \"tarn -r\" to have a look at them.\n");
            term_flush();
            std::fflush(nullptr);
            std::_Exit(0);
        }
        // Saying nothing was lost when the recovery file could not be written would be a lie.
        if (modified)
            console_print("\r\nYou may have lost your work!\n");
        else
            console_print("No buffers needed saving: you didn't lose any work.\n");
    }
    term_flush();
    std::fflush(nullptr);
    without_unwinding([] { line_store_close(false); });
    recovery_close(true);
    std::_Exit(0);
}
