// Lines and the line buffer. A line in memory is two words; its text lives in the line
// store. The current buffer's point line is copied into linebuf, edited there, and written
// back as a new text at a new address only when point leaves it (linebuf_flush). linebuf and
// workbuf are static room for any ordinary line and move to the heap only while they must
// hold a longer one (long-lines), so an ordinary line costs what it always did. Records
// live in one table that never moves; a released record is not reused until the
// compile-error list has let go of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/cells.h"
#include "base/types.h"

extern char* linebuf;      // linebuf_capacity bytes, at least LINEBUF_SIZE
extern int linebuf_capacity;
extern bool linebuf_dirty; // linebuf may differ from the stored text of the point line
// Whoever changes linebuf says from which byte on, once it has (0: all of it, or a new line),
// so that the columns noted in it stay true (text/line_places.h).
void linebuf_changed(int from);
extern char* workbuf;      // workbuf_capacity bytes, at least LINEBUF_SIZE
extern int workbuf_capacity;
// The longest line there may be: LONG_LINE_MAX with long-lines on, else LINE_MAX.
int line_limit();
// Room in buf (capacity bytes, static room of LINEBUF_SIZE bytes while it is fixed) for a text
// of length characters and its NUL, keeping what it holds. Beyond LONG_LINE_MAX, or with no
// memory for it, "[line too long]" (an abort with reload when reload is set), leaving it as it
// was: whoever makes a line longer checks line_limit() first.
void text_reserve(char*& buf, int& capacity, char* fixed, long length, bool reload = false);
void linebuf_reserve(long length, bool reload = false);
void workbuf_reserve(long length, bool reload = false);
// Scratch room for a line's text: static room for any ordinary line, the heap for a longer.
struct LineRoom {
    char fixed[LINEBUF_SIZE];
    char* text = fixed;
    int capacity = LINEBUF_SIZE;
    LineRoom() = default;
    LineRoom(const LineRoom&) = delete;
    LineRoom& operator=(const LineRoom&) = delete;
    ~LineRoom();
};
void text_reserve(LineRoom& into, long length);
// Copies the text of line (or n bytes of text) into the room, or into workbuf, growing it as
// need be; sets last_copy_length. Gives the copy.
char* line_copy_grow(Line* line, LineRoom& into);
char* text_copy_grow(const char* text, long n, LineRoom& into);
char* workbuf_copy(Line* line);
extern int last_copy_length;
extern int line_gap; // side result of position_before

// The links of a line. A link is its record's offset in the table in units of 8 bytes, the
// largest scale a processor's address takes, so that following one costs a single load. The
// table's first record is never handed out: 0 stands for none.
extern Line* line_table;
constexpr std::uintptr_t LINK_UNIT = 8;
constexpr std::uintptr_t RECORD_LINKS = sizeof(Line) / LINK_UNIT; // from a record to the next
inline Line* line_at(LineLink link) {
    return reinterpret_cast<Line*>(reinterpret_cast<std::uintptr_t>(line_table) + link * LINK_UNIT);
}
inline std::uintptr_t record_link(const Line* line) {
    return (reinterpret_cast<std::uintptr_t>(line) - reinterpret_cast<std::uintptr_t>(line_table)) /
           LINK_UNIT;
}
inline LineLink line_link(const Line* line) {
    return line ? static_cast<LineLink>(record_link(line)) : 0;
}
// A file read in order lies in records one after another. Taking the neighbouring record when
// the link names it, rather than the link's own value, lets a walk over many lines run ahead of
// the loads of their links: twice as fast as following pointers, where a walk waits for each.
inline Line* line_next(const Line* line) {
    if (line->next_link == record_link(line) + RECORD_LINKS) return const_cast<Line*>(line) + 1;
    return line->next_link ? line_at(line->next_link) : nullptr;
}
inline Line* line_prev(const Line* line) {
    if (line->prev_link && line->prev_link == record_link(line) - RECORD_LINKS)
        return const_cast<Line*>(line) - 1;
    return line->prev_link ? line_at(line->prev_link) : nullptr;
}
inline void line_set_next(Line* line, const Line* next) {
    line->next_link = line_link(next);
}
inline void line_set_prev(Line* line, const Line* prev) {
    line->prev_link = line_link(prev);
}

// Storage of the point line (all act on the current buffer).
const char* line_text(Line* line);
int line_length(Line* line);
char* line_copy_out(Line* line, char* buf);
void linebuf_flush();
// Records linebuf's edits for undo as linebuf_flush would. A long line is not written back: only
// the span that changed since its last record is stored, so that a key typed into a huge line
// costs what it changes, not the line.
void linebuf_checkpoint();
// Gives linebuf the stored text at addr, in its static room again once that is enough; sets
// last_copy_length.
void linebuf_fetch(DiskAddress addr);
void linebuf_reload(); // re-reads the point line from the store, dropping unsaved edits
void move_to(Line* line, int chr);
inline void move_to(Position p) {
    move_to(p.line, p.chr);
}
void mark_modified();
void clear_modified();
Position point_position();
void to_first_line();
void to_last_line();
extern int modification_count; // changes since the last recovery sync

// The change notes of the store, for the colour states above it (display/colouring.h), set at
// start-up: an edit that stays inside line, the point line of b, and changes none of its bytes
// before at; or, with line none, anything else (mark_modified, a line made or released; b is
// none when released lines may be any buffer's).
extern void (*change_note_hook)(const Buffer* b, const Line* line, int at);
// mark_modified for an edit that changes only the text of the point line, from byte from on.
void mark_modified_in_line(int from);
// The line primitives' notes, for the recovery refresh above it (files/recovery.h), set at
// start-up: called before a line is linked after first (none: as the first line), before
// first..last are unlinked, and when line first gets a new text; anything says that any
// address of any line may have changed.
enum class LineChange { linking, unlinking, text, anything };
extern void (*line_change_hook)(LineChange kind, Buffer* b, Line* first, Line* last);

// Records and lists. At most max-lines records are in use at once: beyond that an allocation,
// or a reservation made before a change of many lines, fails with "[Out of lines] ". Until
// start-up sizes max-lines (it is 0 until then) there is no bound.
void reserve_lines(long n);
// The max-lines that lets line records (two words each) take a sixteenth of this much
// memory, so that a huge count is refused long before the machine runs out.
std::int32_t max_lines_for_memory(std::uint64_t bytes);
long line_records_in_use(); // by buffers, the kill ring and chains being moved
Line* line_alloc();
// Line records ever made (in use or free): a bound on the lines of all buffers together.
long line_records_made();
// From this many records made the store is huge: its further records are advised to huge
// pages, and a full recovery rewrite is made by a forked child, whose fork then copies few
// page-table entries.
constexpr long HUGE_STORE_RECORDS = 2000000;
Line* line_insert_after(Buffer* buffer, Line* after);
// Takes first..last (linked through next) out of buffer; last ends their chain. Gives first.
Line* lines_unlink(Buffer* buffer, Line* first, Line* last);
// Gives a line that is already in buffer (none: a chain outside every buffer) the text at addr,
// ADDR_CHANGED included as given. A line just made by line_insert_after needs no call: its
// coming in is the change.
void line_set_text(Buffer* buffer, Line* line, DiskAddress addr);
// The same for a change that undo already holds (as spans of a long point line).
void line_take_text(Buffer* buffer, Line* line, DiskAddress addr);
void lines_release(Line* first, Line* last);
void lines_release(Line* first);
// Drops the compile-error entries that point at released records; run before those records
// are reused. None until that list exists (tests set it).
extern void (*purge_error_list_hook)();
void release_pending_lines();
// A description of the first fault in the free and released records and the count of those
// in use, or none.
const char* check_free_lines();
// Whether both links of line lead to records that have been handed out (or are none).
bool line_links_valid(const Line* line);
Line* last_of_chain(Line* line);
Line* lines_forward(Line* line, int n);
Line* lines_backward(Line* line, int n);
int line_count(Line* from, Line* to);
int line_distance(Line* a, Line* b);
// Whether two lines of one list are at least n lines apart. It walks at most n lines each way,
// so that asking whether a motion went far costs the same however far it went.
bool lines_apart(Line* a, Line* b, int n);
// The lines from anchor to line (negative when line lies before it), walking from anchor both
// ways at once: edits cluster, so this is a step or two. not_found when line is not within
// limit steps; stopped when go_on (when given), asked after the first step and every
// WALK_STRETCH steps, says to stop.
enum class LineWalk { found, not_found, stopped };
constexpr long WALK_STRETCH = 1L << 16;
LineWalk walk_outward(const Line* anchor, const Line* line, long limit, long& distance,
                      bool (*go_on)() = nullptr);
int position_before(Position p, Position q);
int order_positions(Position& p, Position& q);

// Tests on text.
bool is_mode_word_char(int c);
// Whether byte i of text is part of a word character: of every major mode (is_word_at) or of
// the current buffer's. With the utf-8 mode on every byte of a non-ASCII letter or digit is,
// so a walk over words byte by byte still stops only on character boundaries.
bool is_word_at(const char* text, int i);
bool is_mode_word_at(const char* text, int i);
bool text_blank(const char* s);
bool within_indent();
bool blank_lines_follow();
void skip_to_word(int direction);

// Columns, by the cell walk of base/cells.h: the column the character at byte n of text begins
// at (the width of the whole text for n past its end), and the byte of line's character that
// covers column col (its end for a column past it).
ColumnCount display_width(const char* text, ByteCount n);
ByteCount char_at_column(Line* line, ColumnCount col);

// Editing a text buffer in place: chars_insert in a fixed buffer of max bytes, or in linebuf
// (max ignored), which grows as line_limit() allows; text_put in linebuf or workbuf, which grow.
void chars_insert(int c, char* buf, int at, int n, int max);
void text_put(char* buf, int at, const char* src);
[[noreturn]] void line_too_long(int kind);
