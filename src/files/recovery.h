// The recovery file: a map from every modified buffer to the line-store addresses of its lines,
// refreshed every sync-frequency changes and at a crash. Together with the line-store file it is
// all the recover program needs to rebuild the buffers.
#pragma once

#include <array>

#include "base/types.h"

// What changed since the recovery file was last written, so that a refresh after typing rewrites
// only the words of the lines typed into, whatever the size of the buffer. The store's change
// notes feed it (note_recovery_change): an edit that stays inside the point line notes that
// line; anything else asks for a full rewrite. The refresh reads this and starts it afresh.
struct RecoveryChanges {
    static constexpr int MAX_LINES = 32;
    bool full = true;
    int count = 0;
    std::array<const Buffer*, MAX_LINES> buffers{};
    std::array<const Line*, MAX_LINES> lines{};
};
extern RecoveryChanges recovery_changes;
void note_recovery_change(const Buffer* b, const Line* line);

// Brings the recovery file up to date (nothing is written while no buffer is modified). With
// may_defer, given while more keys are already waiting (a paste, a macro), a refresh that must
// lay the file out anew is put off and false is given; the key reader then asks again before
// it waits for a key, so no more than sync-frequency changes ever wait unrecorded for one.
// When the buffers may hold recovery_background_lines lines or more, a full rewrite is handed
// to a child process and the call returns at once; the next refresh (and the crash save) first
// waits for that child to finish.
bool recovery_sync(bool may_defer = false);
// Below this many line records a full rewrite (about 2 ms a million lines) costs less than
// making a process and waiting for it at the next refresh.
extern long recovery_background_lines;
// Records the line-store file's base name for the header when that file is created.
// Closes the recovery file when open and, with remove, deletes it.
void recovery_close(bool remove);
// The crash part of leave_editor: saves what can be saved, prints the outcome, ends the process.
[[noreturn]] void crash_save(int code, int error_number);
