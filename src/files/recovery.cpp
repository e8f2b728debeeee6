// The editor's side of the recovery file: its creation in the temporary directory, every
// refresh, and the crash save. A refresh first puts every referenced text into the line-store
// file, so the two files always agree; the header's counts say where the data ends, because the
// file is rewritten from offset 0 and never truncated.
#include "files/recovery.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "command/format.h"
#include "command/loop.h"
#include "command/unwind.h"
#include "console/terminal.h"
#include "extension/settings.h"
#include "files/recovery_format.h"
#include "files/stream.h"
#include "text/buffer.h"
#include "text/chars.h"
#include "text/line.h"
#include "text/line_store.h"

namespace rf = recovery_format;

static bool recovery_tried = false;
static FileStream* recovery_stream = nullptr;
static char recovery_path[PATH_SIZE];
static char recovery_buffer[FILE_BUFFER_SIZE];
static rf::Header header;

static bool counts_for_recovery(const Buffer* b) { return b->modified && b->kind != KIND_SCRATCH; }

void recovery_note_store_name(const char* name) {
    const char* base = base_name(name);
    if (std::strlen(base) > rf::NAME_SIZE - 1) {
        recovery_tried = true; // the header could not name the store: no recovery file at all
        abort_command("temporary filename too long; recovery disabled.");
    }
    copystr_checked(header.store_name, base, sizeof header.store_name);
}

static void recovery_create() {
    recovery_tried = true;
    char path[PATH_SIZE];
    path_join(path, sizeof path, tmp_file_pathname, "trXXXXXX");
    const int fd = make_temp_file(path, "recovery (disabling it)");
    copystr_checked(recovery_path, path, sizeof recovery_path);
    recovery_stream = stream_from_fd(recovery_path, STREAM_WRITE | STREAM_KEEP, fd, recovery_buffer,
                                     sizeof recovery_buffer);
    header.pid = static_cast<std::uint32_t>(getpid());
}

static void write_record(const Buffer* b) {
    rf::Record r;
    copy_n(r.buffer_name, b->name ? b->name : "", rf::NAME_SIZE - 1);
    copy_n(r.file_name, b->file_name ? b->file_name : "", rf::NAME_SIZE - 1);
    std::uint32_t count = 0;
    for (const Line* l = b->first; l; l = l->next) {
        if (l == b->point_line) r.point_line = count;
        ++count;
    }
    r.line_count = count;
    r.point_char = static_cast<std::uint32_t>(b->point_char);
    std::uint8_t bytes[rf::RECORD_SIZE];
    rf::encode_record(r, bytes);
    stream_write(reinterpret_cast<const char*>(bytes), sizeof bytes, recovery_stream);
}

static void write_addresses(const Buffer* b) {
    for (const Line* l = b->first; l; l = l->next) {
        std::uint8_t word[4];
        rf::put_word(word, l->addr);
        stream_write(reinterpret_cast<const char*>(word), 4, recovery_stream);
    }
}

void recovery_sync() {
    std::uint32_t count = 0;
    for (const Buffer* b = buffer_list; b; b = b->next) count += counts_for_recovery(b);
    header.buffer_count = count;
    if (count == 0) return;
    linebuf_flush();
    blocks_sync();
    if (!recovery_tried) recovery_create();
    if (!recovery_stream || (recovery_stream->flags & STREAM_ERROR)) return;
    stream_seek(recovery_stream, 0);
    header.time = static_cast<std::uint32_t>(std::time(nullptr));
    header.store_next = static_cast<std::uint32_t>(store_next);
    std::uint8_t bytes[rf::HEADER_SIZE];
    rf::encode_header(header, bytes);
    stream_write(reinterpret_cast<const char*>(bytes), sizeof bytes, recovery_stream);
    for (const Buffer* b = buffer_list; b; b = b->next)
        if (counts_for_recovery(b)) write_record(b);
    for (const Buffer* b = buffer_list; b; b = b->next)
        if (counts_for_recovery(b)) write_addresses(b);
    stream_flush(recovery_stream);
}

void recovery_close(bool remove) {
    if (recovery_stream) {
        FileStream* s = recovery_stream;
        recovery_stream = nullptr;
        try {
            stream_close(s);
        } catch (const Unwind&) {
            // The process is ending; a failed close has nothing left to protect.
        }
    }
    if (remove && recovery_path[0]) unlink(recovery_path);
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
            _exit(0);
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
    _exit(0);
}
