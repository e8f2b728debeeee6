// Undo and redo of buffer text. Every change of a buffer's lines passes through the line
// primitives of this folder, which note it here as a record of a few words: the old text
// address of a line, or a run of lines linked in or taken out. Stored text never changes, so no
// record ever copies text. A buffer's records are kept in change groups; whoever drives the
// editing says where a group ends (undo_boundary). Undoing a group applies its records in
// reverse through the same primitives, and what they note on the way becomes the group that
// redoes it, so both directions always agree with the text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/types.h"

struct UndoHistory;

// Whether changes are recorded: undo-limit 0 switches undo off, and a buffer changed meanwhile
// loses its history, which would no longer match its text.
bool undo_enabled();
// Ends the change group of every buffer: the next change starts a new one. linebuf's edits are
// recorded first, so that they belong to the group that made them: written back, or for a long
// line only the span that changed (linebuf_checkpoint).
void undo_boundary();
// The change group now open: changes made under one serial form one group in each buffer.
std::uint32_t undo_serial();
// Makes an earlier serial current again, so that work interrupted by a prompt (whose keys
// end groups of their own) goes on in the group it began.
void undo_resume_serial(std::uint32_t serial);

// Noted by the line primitives; b none stands for a chain outside every buffer.
void undo_note_text(Buffer* b, Line* line);                   // line's address is about to change
void undo_note_linking(Buffer* b, Line* after);               // a line is about to follow after
void undo_note_unlinking(Buffer* b, Line* first, Line* last); // first..last are about to leave
// The length bytes from at of line were the text at old before an edit (a long line's edit,
// recorded without storing the whole line).
void undo_note_span(Buffer* b, Line* line, int at, int length, DiskAddress old);

// The text of b as it is now is where undo stops; killing and reverting start afresh.
void undo_forget(Buffer* b);
// Drops b's history for good (the buffer is being killed).
void undo_free(Buffer* b);
// The text of b as it is now is the one last saved or read: undo and redo clear the modified
// flag when they come back to it.
void undo_note_unmodified(Buffer* b);

// Finds the index of b's point line for the records of its next change while the editor waits
// for a key, a stretch at a time for as long as go_on says so: the first change after a long
// motion (a search to line 5,000,000) then finds it known instead of walking there from the
// first line while the key that makes it waits.
void undo_index_point(Buffer* b, bool (*go_on)());

// While one lives, b's changes are not recorded, and when it ends b's history starts afresh:
// reading a visited file is where undo begins, not something to take back.
struct UndoSuspended {
    Buffer* buffer;
    explicit UndoSuspended(Buffer* b);
    ~UndoSuspended();
    UndoSuspended(const UndoSuspended&) = delete;
    UndoSuspended& operator=(const UndoSuspended&) = delete;
};

// Takes back (redo false) or puts back up to count change groups of the current buffer and
// gives how many there were. Point goes to the earliest place they changed; the modified flag
// is clear exactly when the text is back to the one last saved or read.
int undo_groups(bool redo, int count);

// Called before lines leave the current buffer by undo or redo, so that windows showing them
// can move; none until the windows exist.
extern void (*undo_lines_leaving_hook)(Line* first, Line* last);

// Sizes of b's history, for the benchmarks and tests: the change records kept (a text record or
// a run of lines linked in counts one, a run taken out one per line) and the 32-bit words they
// take, both directions together.
std::size_t undo_records(const Buffer* b);
std::size_t undo_words(const Buffer* b);
