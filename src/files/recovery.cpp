// The editor's side of the recovery file: its creation in the temporary directory, every
// refresh, and the crash save. A refresh first puts every referenced text into the line-store
// file, so the two files always agree; the header's counts say where the data ends, because the
// file is rewritten from offset 0 and never truncated. A full rewrite of a big buffer is made
// by a child process on a snapshot of memory and renamed into place (system/background_writer.h);
// the next refresh waits for it. Between full rewrites a refresh writes only what changed
// (text/line.h follows it): a log of changed spans in the wide layout, the changed words in
// place in the first one, which can show no lines coming or going.
#include "files/recovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
#include "files/crash_copies.h"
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

static_assert(rf::FILE_TEXT == FILE_TEXT && rf::SOURCE_SHIFT == SOURCE_SHIFT && rf::LONG_TEXT == LONG_TEXT);

// Lines read where they lie in a visited file, and long texts, can only be listed in the wide
// layout.
static const rf::Layout& wanted_layout() {
    return huge_files || store_next > rf::CLASSIC.address_mask || line_source_count > 0 || long_texts_stored
               ? rf::WIDE
               : rf::CLASSIC;
}

static std::uint32_t sources_to_list() {
    return layout == &rf::WIDE ? static_cast<std::uint32_t>(line_source_count) : 0;
}

// The table of sources after the records: each visited file as the line store read it.
static void write_sources(FileStream* out) {
    for (std::uint32_t i = 0; i < header.source_count; ++i) {
        const LineSource& from = line_sources[i];
        rf::Source s;
        copy_n(s.path, from.path, rf::NAME_SIZE - 1);
        s.size = from.stamp.size;
        s.seconds = from.stamp.seconds;
        s.nanoseconds = from.stamp.nanoseconds;
        s.inode = from.stamp.inode;
        std::uint8_t bytes[rf::SOURCE_SIZE];
        rf::encode_source(s, bytes);
        stream_write(reinterpret_cast<const char*>(bytes), sizeof bytes, out);
    }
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

// What the file lists, one entry per buffer: the layout of the last full write and, after the
// refreshes since, each buffer's line count and point.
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
// The wide layout's log: where it begins (after the words of the last full write), its length
// and the refreshes it holds. A refresh that would make it longer than the words it stands for
// (or than MAX_LOGGED refreshes, which recover replays one by one) rewrites the file instead.
static std::int64_t log_start = 0;
static constexpr std::uint32_t MAX_LOGGED = 256;
static constexpr std::int64_t MIN_LOG_ROOM = 64 * 1024;
static std::uint32_t logged = 0;

// Follows every listed buffer from its point, whose index the file gives.
static void follow_written() {
    recovery_changes = RecoveryChanges{};
    recovery_changes.full = false;
    for (const WrittenBuffer& w : written) recovery_follow(w.buffer, w.point_line, w.point_at, w.line_count);
}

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

// Rewrites everything. One walk over each buffer's lines both writes their address words and
// counts them; the header and the records, which need the counts, are written after.
static void write_everything(std::uint32_t count, FileStream* out) {
    written.clear();
    const std::size_t word_size = layout->word_size;
    auto words_at = static_cast<std::int64_t>(layout->header_size + count * layout->record_size +
                                              header.source_count * rf::SOURCE_SIZE);
    std::uint8_t chunk[8192];
    for (Buffer* b = buffer_list; b; b = b->next) {
        if (!counts_for_recovery(b)) continue;
        stream_seek(out, words_at);
        std::uint32_t lines = 0, point_at = 0;
        std::size_t used = 0;
        for (const Line* l = b->first; l; l = line_next(l)) {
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
    log_start = words_at;
    header.log_length = 0;
    logged = 0;
    write_header(out);
    for (const WrittenBuffer& w : written) write_record(out, w.buffer, w.line_count, w.point_at);
    write_sources(out);
}

// The buffers listed now are the ones the file lists, with the same names and line counts.
static bool same_layout(std::uint32_t count) {
    if (!written_valid || recovery_changes.full || written.size() != count || layout != &wanted_layout() ||
        header.source_count != sources_to_list())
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

// Writes the address words of count lines from line, a chunk at a time.
static void write_words(FileStream* out, const Line* line, long count) {
    std::uint8_t chunk[8192];
    std::size_t used = 0;
    for (long i = 0; i < count && line; ++i, line = line_next(line)) {
        rf::put_field(chunk + used, line->addr, layout->word_size);
        used += layout->word_size;
        if (used == sizeof chunk) {
            stream_write(reinterpret_cast<const char*>(chunk), static_cast<int>(used), out);
            used = 0;
        }
    }
    stream_write(reinterpret_cast<const char*>(chunk), static_cast<int>(used), out);
}

// The first layout is patched in place: each record's point and the words of the lines whose
// text changed. Gives false when lines came or went, which only a full rewrite can show.
static bool patch_in_place() {
    for (WrittenBuffer& w : written) {
        RecoverySpan* s = recovery_span_of(w.buffer);
        if (!s || s->structural) return false;
        const long at = recovery_index_of(*s, w.buffer->point_line);
        if (at < 0) return false;
        w.point_line = w.buffer->point_line;
        w.point_at = static_cast<std::uint32_t>(at);
        if (!s->changed) continue;
        stream_seek(recovery_stream, w.words_at + static_cast<std::int64_t>(layout->word_size) * s->kept_before);
        write_words(recovery_stream, recovery_line_at(*s, s->kept_before), s->lines - s->kept_before - s->kept_after);
    }
    write_header(recovery_stream);
    for (const WrittenBuffer& w : written) write_record(recovery_stream, w.buffer, w.line_count, w.point_at);
    return true;
}

// The wide layout gets one change a buffer at the end of its log, the span of lines that changed
// and the point; the header that counts them goes last. Gives false when the log is full or a
// line cannot be placed.
static bool append_to_log() {
    std::int64_t bytes = 0;
    for (const WrittenBuffer& w : written) {
        const RecoverySpan* s = recovery_span_of(w.buffer);
        if (!s) return false;
        bytes += static_cast<std::int64_t>(rf::CHANGE_SIZE) +
                 (s->changed ? 8 * static_cast<std::int64_t>(s->lines - s->kept_before - s->kept_after) : 0);
    }
    const std::int64_t length = header.log_length + bytes;
    if (logged == MAX_LOGGED || length > UINT32_MAX || length > std::max(MIN_LOG_ROOM, log_start)) return false;
    stream_seek(recovery_stream, log_start + header.log_length);
    for (std::size_t i = 0; i < written.size(); ++i) {
        WrittenBuffer& w = written[i];
        RecoverySpan& s = *recovery_span_of(w.buffer);
        const long at = recovery_index_of(s, w.buffer->point_line);
        if (at < 0) return false;
        rf::Change c;
        c.buffer = static_cast<std::uint32_t>(i);
        if (s.changed) {
            c.first = static_cast<std::uint64_t>(s.kept_before);
            c.old_lines = static_cast<std::uint64_t>(s.listed - s.kept_before - s.kept_after);
            c.new_lines = static_cast<std::uint64_t>(s.lines - s.kept_before - s.kept_after);
        }
        c.point_line = static_cast<std::uint64_t>(at);
        c.point_char = static_cast<std::uint64_t>(w.buffer->point_char);
        std::uint8_t bytes_of_change[rf::CHANGE_SIZE];
        rf::encode_change(c, bytes_of_change);
        stream_write(reinterpret_cast<const char*>(bytes_of_change), sizeof bytes_of_change, recovery_stream);
        write_words(recovery_stream, recovery_line_at(s, s.kept_before), static_cast<long>(c.new_lines));
        w.line_count = static_cast<std::uint32_t>(s.lines);
        w.point_line = w.buffer->point_line;
        w.point_at = static_cast<std::uint32_t>(at);
    }
    header.log_length = static_cast<std::uint32_t>(length);
    ++logged;
    write_header(recovery_stream);
    return true;
}

// Brings the file up to date with what changed since the last refresh; false when it cannot.
static bool write_changes() {
    return layout == &rf::WIDE ? append_to_log() : patch_in_place();
}

long recovery_background_lines = 100000;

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
    if (background_start(recovery_path, recovery_stream->fd, write_in_child)) {
        // Changes from now on are followed from each point, whose index the child reports.
        recovery_changes = RecoveryChanges{};
        recovery_changes.full = false;
        for (const WrittenBuffer& h : handed) recovery_follow_provisionally(h.buffer, h.point_line);
        return;
    }
    write_everything(count, recovery_stream); // no process to be had: the editor writes it itself
    stream_flush(recovery_stream);
    written_valid = true;
    follow_written();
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
    auto words_at = static_cast<std::int64_t>(layout->header_size + handed.size() * layout->record_size +
                                              header.source_count * rf::SOURCE_SIZE);
    for (std::size_t i = 0; i < handed.size(); ++i) {
        handed[i].line_count = outcome.words[2 * i];
        handed[i].point_at = outcome.words[2 * i + 1];
        handed[i].words_at = words_at;
        words_at += static_cast<std::int64_t>(layout->word_size) * handed[i].line_count;
        recovery_rebase(handed[i].buffer, handed[i].point_at, handed[i].line_count);
    }
    log_start = words_at;
    header.log_length = 0;
    logged = 0;
    written.swap(handed);
    written_valid = true;
}

bool recovery_layout_wanted() {
    if (recovery_tried && (!recovery_stream || (recovery_stream->flags & STREAM_ERROR))) return false;
    std::uint32_t count = 0;
    for (const Buffer* b = buffer_list; b; b = b->next) count += counts_for_recovery(b);
    return count > 0 && !same_layout(count);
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
    // The point line's edit is a change like any other: noted before the refresh decides how
    // much it must write.
    linebuf_flush();
    const bool in_place = same_layout(count);
    // A full rewrite costs in proportion to the lines; while keys are pending it waits for the
    // pause after them, when it costs the user nothing.
    if (!in_place && may_defer && written_valid) return false;
    blocks_sync();
    if (!in_place) {
        layout = &wanted_layout();
        header.source_count = sources_to_list();
    }
    if (!recovery_tried) recovery_create();
    if (!recovery_stream || (recovery_stream->flags & STREAM_ERROR)) return true;
    written_valid = false; // until this write has gone through
    if (in_place && write_changes()) {
        stream_flush(recovery_stream);
        written_valid = true;
    } else if (!crash_in_progress && line_records_made() >= recovery_background_lines) {
        stream_flush(recovery_stream);
        write_in_background(count);
        return true;
    } else {
        write_everything(count, recovery_stream);
        stream_flush(recovery_stream);
        written_valid = true;
    }
    follow_written();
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
    bool keep_files = false;
    if (crash_in_progress) {
        console_print("\r\nYou may have lost your work!\n");
    } else {
        crash_in_progress = true;
        undo_interrupted_save();
        bool synced = false;
        without_unwinding([&] {
            linebuf_flush();
            recovery_sync();
            synced = true;
        });
        console_print("TARN CRASH!! (code %d; last errno %d)\n", code, error_number);
        bool modified = true;
        without_unwinding([&] { modified = any_modified(true); });
        const bool recorded = recovery_stream && !(recovery_stream->flags & STREAM_ERROR);
        if (modified && synced && recorded) {
            console_print("Your buffers have been saved.\n");
            console_print("Use \"tarn -r\" to have a look at them.\n");
            term_flush();
            std::fflush(nullptr);
            std::_Exit(0);
        }
        // Saying nothing was lost when the last refresh could not be written would be a lie:
        // every modified buffer is written out whole instead, and an earlier refresh is kept.
        if (modified) {
            keep_files = recorded;
            if (!write_crash_copies(keep_files)) console_print("You may have lost your work!\n");
            if (keep_files) console_print("\"tarn -r\" has them as they were earlier.\n");
        } else {
            console_print("No buffers needed saving: you didn't lose any work.\n");
        }
    }
    term_flush();
    std::fflush(nullptr);
    without_unwinding([&] { line_store_close(keep_files); });
    if (!keep_files) recovery_close(true);
    std::_Exit(0);
}
