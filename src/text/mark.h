// Marks: positions that stay with their text while text is inserted and deleted around
// them. Every mark of a buffer is on its marks list so that each text primitive can adjust
// them all; eight of them form the buffer's ring. Free records are kept and reused.
#pragma once

#include "base/types.h"

// Where the store's notices to the user go ("[Point pushed]"): the message line, which sets it.
extern void (*notice_hook)(const char* text);

Mark* mark_new(Line* line, int chr);
void mark_set(Mark* m, Line* line, int chr);
void mark_delete(Mark* m);
void marks_free_all(Buffer* b);
void marks_reset(Buffer* b, Line* line);
Mark* current_mark();
void push_mark(Line* line, int chr);
void push_point();
void to_mark(const Mark* m);
void push_point_if_far(Line* line);
// Text was inserted at (line1, char1) and ends at (line2, char2).
void marks_after_insert(Line* line1, int char1, Line* line2, int char2);
// Text from (line1, char1) to (line2, char2) is being deleted; the lines are still linked.
void marks_after_delete(Line* line1, int char1, Line* line2, int char2);
// Exchanges point and the current mark.
void exchange_point_and_mark();

// A temporary mark (at point, or at p) that is deleted however the operation holding it ends.
struct HeldMark {
    Mark* mark;
    HeldMark();
    explicit HeldMark(Position p);
    ~HeldMark();
    Position position() const { return Position{mark->line, mark->chr}; }
    HeldMark(const HeldMark&) = delete;
    HeldMark& operator=(const HeldMark&) = delete;
};
