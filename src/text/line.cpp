// The point line and linebuf: reading any line's text, the write-back rule, moving point and
// the modified flag. linebuf always holds the current buffer's point line; while
// linebuf_dirty is set it may differ from the stored text, and nothing reads that line by
// address until linebuf_flush has run.
#include <algorithm>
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
int modification_count = 0;

// A long point line's text as its undo records last left it, while they are spans: its edits
// since then are the difference to linebuf. line is none while there is no such copy; stored is
// the line's address when the copy was made, which a write-back elsewhere would change.
struct RecordedLine {
    Buffer* buffer = nullptr;
    Line* line = nullptr;
    DiskAddress stored = 0;
    int length = 0;
    LineRoom text;
};
static RecordedLine recorded;

void linebuf_reserve(long length, bool reload) {
    text_reserve(linebuf, linebuf_capacity, linebuf_room, length, reload);
}

void workbuf_reserve(long length, bool reload) {
    text_reserve(workbuf, workbuf_capacity, workbuf_room, length, reload);
}

void linebuf_fetch(DiskAddress addr) {
    recorded.line = nullptr; // a line read afresh has nothing recorded yet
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
    linebuf_changed(0);
}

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

// The lengths of the common beginning and end of a and b (of at most n bytes), compared a page
// at a time.
constexpr int COMPARED_PAGE = 4096;

static int common_prefix(const char* a, const char* b, int n) {
    int i = 0;
    while (i + COMPARED_PAGE <= n && std::memcmp(a + i, b + i, COMPARED_PAGE) == 0) i += COMPARED_PAGE;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

static int common_suffix(const char* a_end, const char* b_end, int n) {
    int i = 0;
    while (i + COMPARED_PAGE <= n &&
           std::memcmp(a_end - i - COMPARED_PAGE, b_end - i - COMPARED_PAGE, COMPARED_PAGE) == 0)
        i += COMPARED_PAGE;
    while (i < n && a_end[-1 - i] == b_end[-1 - i]) ++i;
    return i;
}

// Notes the span of linebuf that differs from the recorded copy, with the bytes it replaced
// stored, and brings the copy up to date.
static void record_span() {
    RecordedLine& r = recorded;
    const int length = static_cast<int>(std::strlen(linebuf));
    const int shorter = std::min(length, r.length);
    const int from = common_prefix(r.text.text, linebuf, shorter);
    const int tail = common_suffix(r.text.text + r.length, linebuf + length, shorter - from);
    if (from == length && from == r.length) return;
    const int was = r.length - tail - from, now = length - tail - from;
    const DiskAddress old = line_store_n(r.text.text + from, was);
    undo_note_span(r.buffer, r.line, from, now, old);
    text_reserve(r.text, length);
    std::memmove(r.text.text + from + now, r.text.text + from + was, static_cast<std::size_t>(tail) + 1);
    std::memcpy(r.text.text + from, linebuf + from, static_cast<std::size_t>(now));
    r.length = length;
}

// Whether the point line's edits are being recorded as spans; a line record used again, or a
// line given another text meanwhile, has no recorded copy.
static bool recording_spans() {
    const RecordedLine& r = recorded;
    return r.line && r.buffer == current_buffer && r.line == current_buffer->point_line && r.line->addr == r.stored;
}

void linebuf_checkpoint() {
    if (!current_buffer || !linebuf_dirty) return;
    if (!recording_spans()) {
        Line* line = current_buffer->point_line;
        if (std::strlen(linebuf) <= LINE_MAX) {
            linebuf_flush();
            return;
        }
        int n;
        const char* stored = stored_text(line->addr, &n); // the text before linebuf's edits
        text_copy_grow(stored, n, recorded.text);
        recorded.buffer = current_buffer;
        recorded.line = line;
        recorded.stored = line->addr;
        recorded.length = n;
    }
    record_span();
}

// The address of linebuf's text stored anew, or 0 when it is the stored text of line. A long
// line is stored as a revision of its stored text: the span that differs.
static DiskAddress store_linebuf(const Line* line) {
    int stored_length;
    const char* stored = stored_text(line->addr, &stored_length);
    const int length = static_cast<int>(std::strlen(linebuf));
    if (length <= LINE_MAX && stored_length <= LINE_MAX) {
        if (length == stored_length && std::memcmp(linebuf, stored, static_cast<std::size_t>(length)) == 0) return 0;
        return line_store_n(linebuf, length);
    }
    const int shorter = std::min(length, stored_length);
    const int from = common_prefix(stored, linebuf, shorter);
    const int tail = common_suffix(stored + stored_length, linebuf + length, shorter - from);
    if (from == length && from == stored_length) return 0;
    return line_store_revision(line->addr, stored_length, linebuf, length, from, tail);
}

void linebuf_flush() {
    if (!current_buffer || !linebuf_dirty) return;
    Line* line = current_buffer->point_line;
    const bool by_spans = recording_spans();
    if (by_spans) record_span();
    // A write-back that fails leaves the undo copy, and the next one takes up from there.
    if (const DiskAddress addr = store_linebuf(line)) {
        if (by_spans)
            line_take_text(current_buffer, line, addr);
        else
            line_set_text(current_buffer, line, addr);
    }
    recorded.line = nullptr;
    linebuf_dirty = false;
}

void linebuf_reload() {
    if (!current_buffer) return;
    if (recording_spans()) {
        // The line as last recorded: edits that undo holds stay, as they would in the store.
        linebuf_reserve(recorded.length, true);
        std::memcpy(linebuf, recorded.text.text, static_cast<std::size_t>(recorded.length) + 1);
        linebuf_changed(0);
        linebuf_dirty = true;
        if (current_buffer->point_char > recorded.length) current_buffer->point_char = recorded.length;
        return;
    }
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

void (*change_note_hook)(const Buffer* b, const Line* line, int at) = nullptr;
void (*line_change_hook)(LineChange kind, Buffer* b, Line* first, Line* last) = nullptr;

static void note_change(const Buffer* b, const Line* line, int at) {
    if (change_note_hook) change_note_hook(b, line, at);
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
    note_change(b, nullptr, 0);
}

void mark_modified_in_line(int from) {
    Buffer* b = current_buffer;
    linebuf_changed(from);
    note_modified(b);
    note_change(b, b->point_line, from);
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
