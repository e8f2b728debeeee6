// The point line and linebuf: reading any line's text, the write-back rule, moving point and
// the modified flag. linebuf always holds the current buffer's point line; while
// linebuf_dirty is set it may differ from the stored text, and nothing reads that line by
// address until linebuf_flush has run.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "text/line.h"

#include "base/settings.h"
#include "base/unwind.h"
#include "text/buffer.h"
#include "text/line_store.h"
#include "text/undo.h"

static char linebuf_room[LINEBUF_SIZE];
static char workbuf_room[LINEBUF_SIZE];
char* linebuf = linebuf_room;
int linebuf_capacity = LINEBUF_SIZE;
bool linebuf_dirty = false;
char* workbuf = workbuf_room;
int workbuf_capacity = LINEBUF_SIZE;
int last_copy_length = 0;

void linebuf_reserve(long length, bool reload) {
    text_reserve(linebuf, linebuf_capacity, linebuf_room, length, reload);
}

void workbuf_reserve(long length, bool reload) {
    text_reserve(workbuf, workbuf_capacity, workbuf_room, length, reload);
}

void linebuf_fetch(DiskAddress addr) {
    int n;
    const char* text = stored_text(addr, &n);
    if (n < LINEBUF_SIZE && linebuf != linebuf_room) {
        std::free(linebuf);
        linebuf = linebuf_room;
        linebuf_capacity = LINEBUF_SIZE;
    }
    if (n >= linebuf_capacity) text_reserve(linebuf, linebuf_capacity, linebuf_room, n, true);
    std::memcpy(linebuf, text, static_cast<std::size_t>(n) + 1);
    last_copy_length = n;
}
int modification_count = 0;

static bool is_point_line(const Line* line) {
    return current_buffer && line == current_buffer->point_line;
}

const char* line_text(Line* line) {
    if (is_point_line(line)) return linebuf;
    return stored_text(line->addr);
}

int line_length(Line* line) {
    if (is_point_line(line)) return static_cast<int>(std::strlen(linebuf));
    int n;
    stored_text(line->addr, &n);
    return n;
}

LineRoom::~LineRoom() {
    if (text != fixed) std::free(text);
}

void text_reserve(LineRoom& into, long length) {
    text_reserve(into.text, into.capacity, into.fixed, length, true);
}

char* text_copy_grow(const char* text, long n, LineRoom& into) {
    text_reserve(into, n); // text is never in the room itself
    std::memcpy(into.text, text, static_cast<std::size_t>(n));
    into.text[n] = '\0';
    last_copy_length = static_cast<int>(n);
    return into.text;
}

char* line_copy_grow(Line* line, LineRoom& into) {
    const int n = line_length(line);
    return text_copy_grow(line_text(line), n, into);
}

char* workbuf_copy(Line* line) {
    const int n = line_length(line);
    workbuf_reserve(n, true);
    std::memcpy(workbuf, line_text(line), static_cast<std::size_t>(n) + 1);
    last_copy_length = n;
    return workbuf;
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
    int stored_length;
    const char* stored = stored_text(line->addr, &stored_length);
    const auto length = std::strlen(linebuf);
    if (length != static_cast<std::size_t>(stored_length) || std::memcmp(linebuf, stored, length) != 0)
        line_set_text(current_buffer, line, line_store_n(linebuf, static_cast<int>(length)));
    linebuf_dirty = false;
}

void linebuf_reload() {
    if (!current_buffer) return;
    try {
        linebuf_fetch(current_buffer->point_line->addr);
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
        linebuf_fetch(line->addr);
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
    note_modified(b);
    note_change(b, nullptr);
}

void mark_modified_in_line() {
    Buffer* b = current_buffer;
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
