// Writing buffers to files and the checks made before a write. A whole buffer replaces its file
// through replace_file, so a failed save leaves the old file and the buffer still modified.
#include <cstring>
#include <string>

#include "base/handlers.h"
#include "base/format.h"
#include "console/terminal.h"
#include "engine/keys.h"
#include "base/unwind.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/typeout.h"
#include "base/settings.h"
#include "system/path.h"
#include "system/files.h"
#include "files/replace_file.h"
#include "files/stream.h"
#include "files/visit.h"
#include "minibuffer/prompt.h"
#include "text/buffer.h"
#include "base/chars.h"
#include "base/utf8.h"
#include "system/platform.h"
#include "text/line.h"
#include "text/line_store.h"

void write_range(FileStream* s, Position p1, Position p2, bool order) {
    if (order) order_positions(p1, p2);
    linebuf_flush(); // every line, the point line included, is then read from the store
    const bool crlf = always_crlf || current_buffer->crlf;
    for (Line* line = p1.line;; line = line_next(line)) {
        const int from = line == p1.line ? p1.chr : 0;
        const int to = line == p2.line ? p2.chr : line_length(line);
        stream_write(line_text(line) + from, to - from, s);
        io_chars += text_char_count(line_text(line) + from, to - from);
        if (line == p2.line) break;
        if (crlf) stream_putc(s, '\r');
        stream_putc(s, '\n');
        ++io_chars;
        ++io_lines;
    }
    stream_flush(s);
}

// Ends with a fresh examination of path in every case, which check_changed_on_disk relies on.
void check_overwrite(const char* path) {
    const Buffer* b = current_buffer;
    const bool own = b->file_name && std::strcmp(b->file_name, path) == 0;
    if (!own && file_status(path).kind == FileKind::regular) {
        ring_bell();
        confirm_or_abort("\"%s\" already exists; overwrite it? ", display_name(path, true));
    }
    buffer_for_file(path, nullptr, 0);
}

void check_changed_on_disk(Buffer* buffer, const char* path, const char* verb) {
    const Buffer* b = buffer_for_file(path, buffer, 2);
    if (!b || !b->diverged) return;
    ring_bell();
    redisplay();
    start_typeout("Warning");
    typeout("\"%s\" now saved on disk is not what you last", display_name(path, true));
    typeout("visited or saved.  Probably someone else is editing");
    typeout("your file at the same time.");
    typeout("");
    typeout("Type \"y\" if I should %s, anyway.", verb);
    // The question stands under the listing while it waits, so the "y" it asks for is typed
    // knowing what it answers.
    post_message_now("Shall I go ahead and %s anyway? ", verb);
    end_typeout();
    confirm_or_abort("Shall I go ahead and %s anyway? ", verb);
    buffer_for_file(path, buffer, 0);
}

static void end_with_newline(Buffer* b) {
    // An empty last line means the text already ends in a line break, or is empty and stays so.
    if (!files_should_end_with_newline || line_length(b->last) == 0) return;
    const Position point = point_position();
    // The added empty line makes write_range put a break after the old last line: "a" is saved as
    // "a" and a line feed.
    Line* line = line_insert_after(b, b->last);
    line->addr = line_store("");
    mark_modified();
    move_to(point);
}

// A question wider than the screen is hidden from its left, which would hide the name: a long
// name keeps only its end, where the file's own name is, so the question fits 80 columns.
static std::string name_for_question(const char* name) {
    constexpr std::size_t LONGEST = 20;
    const std::size_t length = std::strlen(name);
    if (length <= LONGEST) return name;
    const char* end = name + length - (LONGEST - 3);
    while ((static_cast<unsigned char>(*end) & 0xC0) == 0x80) ++end; // not inside a character
    return std::string("...") + end;
}

void write_buffer_to_file(const char* name, bool append) {
    Buffer* b = current_buffer;
    // Lines a visited file no longer gives are empty now: say so before writing them anywhere.
    if (const long lost = check_visited_files(); lost > 0)
        abort_command("[%D lines of a file changed on disk are empty; save again to write them so]", lost);
    if (append) {
        confirm_writing_through_link(name, &b->file_time);
        FileStream* s = open_file(name, STREAM_APPEND | STREAM_TELL, true);
        write_range(s, Position{b->first, 0}, Position{b->last, line_length(b->last)}, false);
        close_reporting(s);
    } else {
        if (b->read_lossily)
            confirm_or_abort("Saving \"%s\" drops NULs or mixed line ends; save anyway? ",
                             name_for_question(display_name(name, true)).c_str());
        b->read_lossily = false;
        end_with_newline(b);
        const SavedRange whole{Position{b->first, 0}, Position{b->last, line_length(b->last)}, false};
        if (replace_file(name, whole, &b->file_time, make_backup_files) && !b->link_noted) {
            // Written through without a question, since the link leads where it did when the
            // file was read: said once, so that the owner knows which file changed.
            b->link_noted = true;
            char target[PATH_SIZE];
            if (resolve_link(name, target)) append_message(" [a link: wrote %s]", display_name(target, true));
        }
    }
    buffer_for_file(name, b, 1);
    clear_modified();
}

// Makes b current for work, and the buffer that was current before current again, even when
// the work is abandoned.
template <class F> static void with_current(Buffer* b, F work) {
    CurrentBufferScope scope(b);
    work();
    scope.end();
}

static void offer_to_save(bool ask) {
    Buffer* b = current_buffer;
    if (!b->file_name) {
        const char* answer =
            ask_string("", "Buffer \"%s\" needs a file name; type Return to skip: ", b->name);
        if (!answer || !answer[0]) return;
        // The name is set before the question below, so a buffer whose save is then declined keeps
        // it.
        buffer_set_file(b, answer);
    }
    if (!ask || ask_yes_no("Write %s? ", b->file_name)) cmd_save_file();
}

void save_all(bool ask) {
    // A buffer whose read failed stays KIND_SCRATCH and is passed over. An abandoned save ends the
    // loop, leaving later buffers unoffered.
    for (Buffer* b = buffer_list; b; b = b->next)
        if (b->modified && b->kind == KIND_FILE) with_current(b, [ask] { offer_to_save(ask); });
}

static void offer_in_box() {
    Buffer* b = current_buffer;
    if (b->file_name) {
        char caption[PATH_SIZE + 32];
        format_message(caption, sizeof caption, "Save Tarn buffer `%s'?", b->name);
        const char* answer = term_yes_no_box(b->file_name, caption);
        if (!answer || answer[0] != 'y') return;
    } else {
        char title[PATH_SIZE + 32];
        format_message(title, sizeof title, "Save Tarn buffer `%s' as:", b->name);
        char path[260] = ""; // the dialog's field; a longer name than a path holds unwinds
        if (!term_save_as_box(title, path, sizeof path)) return;
        buffer_set_file(b, path);
    }
    cmd_save_file();
}

void offer_saves_on_close() {
    for (Buffer* b = buffer_list; b; b = b->next) {
        if (!b->modified || b->kind != KIND_FILE) continue;
        try {
            with_current(b, offer_in_box);
        } catch (const Unwind&) {
        }
    }
}
