// The point line and linebuf: reading any line's text, the write-back rule, moving point and
// the modified flag. linebuf always holds the current buffer's point line; while
// linebuf_dirty is set it may differ from the stored text, and nothing reads that line by
// address until linebuf_flush has run.
#include <climits>
#include <cstring>

#include "text/line.h"

#include "base/settings.h"
#include "base/unwind.h"
#include "text/buffer.h"
#include "text/line_store.h"
#include "text/undo.h"

char linebuf[LINEBUF_SIZE];
bool linebuf_dirty = false;
char workbuf[LINEBUF_SIZE];
int last_copy_length = 0;
int modification_count = 0;

static bool is_point_line(const Line* line) {
    return current_buffer && line == current_buffer->point_line;
}

const char* line_text(Line* line) {
    if (is_point_line(line)) return linebuf;
    return block_lookup(line->addr & ADDR_MASK, false);
}

int line_length(Line* line) {
    return static_cast<int>(std::strlen(line_text(line)));
}

char* line_copy_out(Line* line, char* buf) {
    if (!is_point_line(line)) return line_fetch(line->addr, buf);
    const int n = static_cast<int>(std::strlen(linebuf));
    if (buf != linebuf) std::memcpy(buf, linebuf, n + 1);
    last_copy_length = n;
    return buf;
}

void linebuf_flush() {
    if (!current_buffer || !linebuf_dirty) return;
    Line* line = current_buffer->point_line;
    if (std::strcmp(linebuf, block_lookup(line->addr & ADDR_MASK, false)) != 0)
        line_set_text(current_buffer, line, line_store(linebuf));
    linebuf_dirty = false;
}

void linebuf_reload() {
    if (!current_buffer) return;
    try {
        line_fetch(current_buffer->point_line->addr, linebuf);
        linebuf_changed(0);
    } catch (const Unwind& u) {
        // The store cannot be read now (the next redisplay shows why). Unwinding again would
        // only bring the command loop back here; linebuf stays the line's text until a
        // write-back succeeds.
        defer_unwind(u);
        linebuf_dirty = true;
        return;
    }
    linebuf_dirty = false;
    if (current_buffer->point_char > last_copy_length)
        current_buffer->point_char = last_copy_length;
}

void move_to(Line* line, int chr) {
    Buffer* b = current_buffer;
    const bool changed = line && line != b->point_line;
    if (changed) {
        linebuf_flush();
        b->point_line = line;
        line_fetch(line->addr, linebuf);
        linebuf_changed(0);
    }
    const int length = changed ? last_copy_length : static_cast<int>(std::strlen(linebuf));
    b->point_char = chr > length ? length : chr;
}

void (*change_note_hook)(const Buffer* b, const Line* line) = nullptr;
void (*line_change_hook)(LineChange kind, Buffer* b, Line* first, Line* last) = nullptr;

static void note_change(const Buffer* b, const Line* line) {
    if (change_note_hook) change_note_hook(b, line);
}

static void note_modified(Buffer* b) {
    if (!b->modified) {
        b->modified = true;
        mode_lines_changed = true;
    }
    linebuf_dirty = true;
    // Saturated: a save can set it to sync-frequency, which may be the largest count there is.
    if (b->kind != KIND_SCRATCH && modification_count < INT_MAX) ++modification_count;
}

void mark_modified() {
    Buffer* b = current_buffer;
    linebuf_changed(0);
    note_modified(b);
    note_change(b, nullptr);
}

void mark_modified_in_line(int from) {
    Buffer* b = current_buffer;
    linebuf_changed(from);
    note_modified(b);
    note_change(b, b->point_line);
}

void clear_modified() {
    Buffer* b = current_buffer;
    undo_note_unmodified(b);
    if (!b->modified) return;
    b->modified = false;
    mode_lines_changed = true;
    // The next key read refreshes the recovery file, which then no longer lists this buffer.
    if (b->kind != KIND_SCRATCH) modification_count = sync_frequency;
}

Position point_position() {
    return {current_buffer->point_line, current_buffer->point_char};
}

void to_first_line() {
    move_to(current_buffer->first, 0);
}

void to_last_line() {
    move_to(current_buffer->last, INT_MAX);
}
