// Buffers: named lists of lines with their point, marks, file and modes, kept in one list in
// creation order. Exactly one buffer is current and owns linebuf; none is current only while
// a buffer is killed. A released buffer's record is kept on a free list and reused. The store
// knows nothing of the layers above it: what they keep in step with buffers (windows, a file
// still to be read, the error list) they hang on the hooks below.
#pragma once

#include "base/types.h"

extern Buffer* buffer_list;
extern Buffer* current_buffer;
extern Buffer* previous_buffer; // current before the last explicit switch, or none
// A buffer's name, file, modes or modified state changed: every mode line is drawn anew.
extern bool mode_lines_changed;

// The placeholder name of a buffer not yet named; it is never freed.
extern const char UNNAMED_BUFFER[];

constexpr int BUFFER_NAME_SIZE = 100;
constexpr int BUFFER_TABLE_SIZE = 200; // buffer names offered at a prompt, end marker included

Buffer* buffer_new();
void buffer_erase(Buffer* b);
void buffer_set_name(Buffer* b, const char* name);
Buffer* buffer_find(const char* name);
bool buffer_is_valid(const Buffer* b);
void set_current_buffer(Buffer* b);
// The buffer of that name, made when there is none.
Buffer* buffer_named(const char* name);
// Frees b, which no window shows and which has no local keymap; when b is current, the
// previous buffer (else any other) becomes current.
void buffer_release(Buffer* b);
// Without an argument the modes flip; a count of 0 turns them off, any other count on.
void toggle_minor_mode(int bits, bool argument_given, int count);
bool any_modified(bool all);
void set_diverged(Buffer* b, bool value);
// The number of lines of b, first through last.
int buffer_line_count(const Buffer* b);

// Makes the buffer that was current when the scope began current again when it ends, if that
// buffer still exists. end() does it on the ordinary path, where a failure unwinds as usual;
// when an unwinding leaves the scope, a failure while switching back is dropped, since the
// unwinding already reports what went wrong.
struct CurrentBufferScope {
    Buffer* saved = current_buffer;
    bool ended = false;
    CurrentBufferScope() = default;
    // Makes b current for the scope.
    explicit CurrentBufferScope(Buffer* b) { set_current_buffer(b); }
    CurrentBufferScope(const CurrentBufferScope&) = delete;
    CurrentBufferScope& operator=(const CurrentBufferScope&) = delete;
    ~CurrentBufferScope();
    void end();
};

// The file's display name, or "[No file]".
const char* file_label(const Buffer* b);

// Called before a buffer's lines are released, so that the compile-error list can let go of a
// buffer it holds; none until that list exists.
extern void (*buffer_kill_hook)(Buffer* b);
// Called when b is erased and holds only line: the windows showing b move there.
extern void (*buffer_erase_hook)(Buffer* b, Line* line);
// Called when b becomes current with its file still to be read (b->not_read): reads it.
extern void (*buffer_read_hook)(Buffer* b);
