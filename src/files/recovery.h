// The recovery file: a map from every modified buffer to the line-store addresses of its lines,
// refreshed every sync-frequency changes and at a crash. Together with the line-store file it is
// all the recover program needs to rebuild the buffers.
#pragma once

#include <array>

#include "base/types.h"

#include "text/line.h"

// What changed since the recovery file was last written, so that a refresh writes only that,
// whatever the size of the buffer: for each buffer the file lists, the one span of lines that
// holds every change, as the lines kept unchanged before it and after it. The store's change
// notes feed it (note_recovery_change) with each change's line, whose index is found by a walk
// from the line noted last (the anchor), so noting costs the distance between two changes.
// What cannot be followed (a buffer the file does not list, a line not found, a span of most
// of a big buffer) asks for a full rewrite, after which nothing more is noted until the
// refresh starts following again (recovery_changes.cpp).
struct RecoverySpan {
    Buffer* buffer = nullptr;
    Line* anchor = nullptr; // a line of the buffer ...
    long anchor_index = 0;  // ... and its index
    long lines = 0;         // the buffer's lines now
    long listed = 0;        // its lines in the file
    bool changed = false;   // the span below holds at least one change
    bool structural = false; // lines came or went
    // Indexes count from the anchor and lines from 0 until the refresh learns where the anchor
    // is (a child process counts the lines): see recovery_rebase.
    bool provisional = false;
    long kept_before = 0, kept_after = 0;
};
struct RecoveryChanges {
    static constexpr int MAX_BUFFERS = 8;
    bool full = true;
    int count = 0;
    std::array<RecoverySpan, MAX_BUFFERS> spans{};
};
extern RecoveryChanges recovery_changes;
void note_recovery_change(LineChange kind, Buffer* b, Line* first, Line* last);
// The refresh follows each buffer it listed from one of its lines whose index it knows.
void recovery_follow(Buffer* b, Line* anchor, long anchor_index, long lines);
// The same from a line whose index is not known yet; recovery_rebase gives it and the count of
// lines the buffer had when it began to be followed.
void recovery_follow_provisionally(Buffer* b, Line* anchor);
void recovery_rebase(Buffer* b, long anchor_index, long lines);
RecoverySpan* recovery_span_of(const Buffer* b);
// Gives the line at index of the span's buffer (none past its end), moving the anchor there.
Line* recovery_line_at(RecoverySpan& s, long index);
// The index of line in the span's buffer, moving the anchor there; -1 if it is not in it or
// lies too far from the anchor to be looked for.
long recovery_index_of(RecoverySpan& s, Line* line);

// Brings the recovery file up to date (nothing is written while no buffer is modified). With
// may_defer, given while more keys are already waiting (a paste, a macro), a refresh that must
// lay the file out anew is put off and false is given; the key reader then asks again before
// it waits for a key, so no more than sync-frequency changes ever wait unrecorded for one.
// When the buffers may hold recovery_background_lines lines or more, a full rewrite is handed
// to a child process and the call returns at once; the next refresh (and the crash save) first
// waits for that child to finish.
bool recovery_sync(bool may_defer = false);
// Whether the next refresh would lay the file out whole rather than add what changed to it (none
// when no file can be written).
bool recovery_layout_wanted();
// Below this many line records a full rewrite costs less than making a process. The first
// rewrite of a visited file lists 8 bytes a line: about 6 ms a million lines written by the
// editor, against 1 ms for the fork (0.8 against 0.5 ms at 100,000 lines); the key that
// triggers it waits for one or the other.
extern long recovery_background_lines;
// Records the line-store file's base name for the header when that file is created.
// Closes the recovery file when open and, with remove, deletes it.
void recovery_close(bool remove);
// The crash part of leave_editor: saves what can be saved, prints the outcome, ends the process.
[[noreturn]] void crash_save(int code, int error_number);
