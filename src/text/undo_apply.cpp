// Applying undo records: a group's records in reverse, each through the line primitives, whose
// own records (the inverse of what is applied) form the group that goes the other way. Marks
// move as they would for the same edit typed by hand; a failure half-way forgets the history,
// which no longer matches the text.
#include <algorithm>
#include <cstring>

#include "base/unwind.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/line_store.h"
#include "text/mark.h"
#include "text/undo.h"
#include "text/undo_history.h"

void (*undo_lines_leaving_hook)(Line* first, Line* last) = nullptr;

namespace {

// Where a group's changes begin: the smallest line index and char any record touched.
struct Earliest {
    std::uint32_t index = UINT32_MAX;
    int chr = 0;
    void note(std::uint32_t i, int c) {
        if (i < index || (i == index && c < chr)) {
            index = i;
            chr = c;
        }
    }
};

// A record that names a line the text does not have: the history has lost track of the text.
struct LostTrack {};

LineRoom text_now;
LineRoom text_then;

struct Applier {
    Buffer* buffer;
    UndoHistory& history;
    Earliest earliest;

    Line* line_at(std::uint32_t index) {
        Line* l = undo_line_at(buffer, history, index);
        if (!l) throw LostTrack{};
        return l;
    }

    // Gives the line at index the text at addr; the changed span moves the marks.
    void text(std::uint32_t index, DiskAddress addr) {
        Line* l = line_at(index);
        const char* now = line_copy_grow(l, text_now);
        const int old_length = last_copy_length;
        int new_length;
        const char* stored = stored_text(addr, &new_length);
        const char* then = text_copy_grow(stored, new_length, text_then);
        int prefix = 0;
        while (prefix < old_length && now[prefix] == then[prefix])
            ++prefix;
        int suffix = 0;
        while (suffix < std::min(old_length, new_length) - prefix &&
               now[old_length - 1 - suffix] == then[new_length - 1 - suffix])
            ++suffix;
        line_set_text(buffer, l, addr | ADDR_CHANGED);
        if (l == buffer->point_line) linebuf_reload();
        marks_after_delete(l, prefix, l, old_length - suffix);
        marks_after_insert(l, prefix, l, new_length - suffix);
        earliest.note(index, prefix);
    }

    // Puts the text at old back in place of the length bytes from at of the line at index.
    void span(std::uint32_t index, int at, int length, DiskAddress old) {
        Line* l = line_at(index);
        const char* now = line_copy_grow(l, text_now);
        const int now_length = last_copy_length;
        if (at < 0 || length < 0 || at > now_length - length) throw LostTrack{};
        int old_length;
        const char* was = stored_text(old, &old_length);
        const long n = static_cast<long>(now_length) - length + old_length;
        text_reserve(text_then, n);
        std::memcpy(text_then.text, now, static_cast<std::size_t>(at));
        std::memcpy(text_then.text + at, was, static_cast<std::size_t>(old_length));
        std::memcpy(text_then.text + at + old_length, now + at + length, static_cast<std::size_t>(now_length - at - length) + 1);
        line_set_text(buffer, l, line_store_n(text_then.text, static_cast<int>(n)) | ADDR_CHANGED);
        if (l == buffer->point_line) linebuf_reload();
        marks_after_delete(l, at, l, at + length);
        marks_after_insert(l, at, l, at + old_length);
        earliest.note(index, at);
    }

    // Takes lines index .. index + n - 1 out; point and marks on them go to where they were.
    void remove(std::uint32_t index, std::uint32_t n) {
        Line* first = line_at(index);
        Line* last = first;
        for (std::uint32_t k = 1; k < n; ++k) {
            if (!line_next(last)) throw LostTrack{};
            last = line_next(last);
        }
        Line* before = line_prev(first);
        if (!before && !line_next(last)) throw LostTrack{}; // a buffer never loses its last line
        const Position to =
            before ? Position{before, line_length(before)} : Position{line_next(last), 0};
        bool point_inside = false;
        for (Line* l = first;; l = line_next(l)) {
            point_inside = point_inside || l == buffer->point_line;
            for (Mark* m = buffer->marks; m; m = m->next)
                if (m->line == l) mark_set(m, to.line, to.chr);
            if (l == last) break;
        }
        if (point_inside) move_to(to);
        if (undo_lines_leaving_hook) undo_lines_leaving_hook(first, last);
        lines_release(lines_unlink(buffer, first, last));
        earliest.note(before ? index - 1 : index, to.chr);
    }

    // Puts lines with these addresses back at index.
    void insert(std::uint32_t index, const std::deque<UndoWord>& words, std::size_t from,
                std::uint32_t n) {
        Line* after = index > 0 ? line_at(index - 1) : nullptr;
        for (std::uint32_t k = 0; k < n; ++k) {
            after = line_insert_after(buffer, after);
            after->addr = words[from + k] | ADDR_CHANGED;
        }
        earliest.note(index, 0);
    }

    // Applies the newest group of `from` in reverse, recording its inverse into `into`.
    void group(UndoSide& from, UndoSide& into) {
        const UndoGroup g = from.groups.back();
        undo_applying = UndoApplying{buffer, &into, g.id, false, false};
        std::size_t end = from.words.size();
        const std::size_t start = end - g.words;
        while (end > start) {
            const UndoWord last = from.words[end - 1];
            const auto index = static_cast<std::uint32_t>(from.words[end - 2]);
            const auto n = static_cast<std::uint32_t>(last & UNDO_COUNT_MASK);
            if (last < UNDO_TAG) {
                text(index, last);
                end -= 2;
            } else if (last & UNDO_REMOVED) {
                end -= 2 + n;
                insert(index, from.words, end, n);
            } else if (last & UNDO_SPAN) {
                span(index, static_cast<int>(from.words[end - 4]), static_cast<int>(from.words[end - 3]),
                     from.words[end - 5]);
                end -= 5;
            } else {
                remove(index, n);
                end -= 2;
            }
            if (undo_applying.lost) throw LostTrack{};
        }
        undo_applying = UndoApplying{};
        from.drop_newest();
    }
};

// After the text changed: modified unless it is back to the text last saved or read.
void follow_modified(const UndoHistory& h) {
    mark_modified();
    linebuf_dirty = false; // linebuf is the stored text of its line
    if (undo_state(h) == h.saved_id) clear_modified();
}

} // namespace

int undo_groups(bool redo, int count) {
    Buffer* b = current_buffer;
    undo_boundary();
    linebuf_flush(); // the records go back from the text as stored
    if (!undo_enabled() && b->undo && b->undo->suspended == 0) undo_free(b);
    if (!b->undo || !undo_enabled()) return 0;
    UndoHistory& h = *b->undo;
    Applier applier{b, h, {}};
    int applied = 0;
    try {
        for (; applied < count; ++applied) {
            UndoSide& from = redo ? h.undone : h.done;
            if (from.groups.empty()) break;
            applier.group(from, redo ? h.done : h.undone);
        }
    } catch (const LostTrack&) {
        undo_applying = UndoApplying{};
        undo_clear(b, h);
        abort_command_reload("[Undo information lost]");
    } catch (...) {
        undo_applying = UndoApplying{};
        undo_clear(b, h);
        throw;
    }
    undo_boundary();
    if (applied == 0) return 0;
    follow_modified(h);
    const Earliest& e = applier.earliest;
    Line* line = undo_line_at(b, h, e.index);
    move_to(line ? line : b->last, line ? e.chr : INT_MAX);
    return applied;
}
