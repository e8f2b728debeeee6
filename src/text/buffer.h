// Buffers: named lists of lines with their point, marks, file and modes, kept in one list in
// creation order. Exactly one buffer is current and owns linebuf; none is current only while
// buffer_kill runs. A killed buffer's record is kept on a free list and reused.
#pragma once

#include "types.h"

extern Buffer* buffer_list;
extern Buffer* current_buffer;
extern Buffer* previous_buffer; // current before the last explicit switch, or none
// The results of the last file examination made by buffer_for_file.
extern bool is_directory;
extern bool exists;

// The placeholder name of a buffer not yet named; it is never freed.
extern const char UNNAMED_BUFFER[];

constexpr int BUFFER_NAME_SIZE = 100;
constexpr int BUFFER_TABLE_SIZE = 200; // buffer names offered at a prompt, end marker included

Buffer* buffer_new();
void buffer_erase(Buffer* b);
void buffer_set_name(Buffer* b, const char* name);
void buffer_set_file(Buffer* b, const char* name);
Buffer* buffer_find(const char* name);
bool buffer_is_valid(const Buffer* b);
void set_current_buffer(Buffer* b);
// flags: 1 records the file's time in b, 2 reuses the last examination, 4 allows a directory
// or another file that is not regular (refused otherwise).
Buffer* buffer_for_file(const char* name, Buffer* b, int flags);
Buffer* buffer_visit_new(Window* w, const char* name, bool read_now, bool run_queued);
Buffer* buffer_select_by_name(Window* w, const char* name);
void buffer_kill(Buffer* b);
// Prompts ": %f " (with the default's name when given); flags are the completion modes.
const char* ask_buffer_name(const Buffer* default_buffer, int flags);
void toggle_minor_mode(int bits);
bool any_modified(bool all);
const char* file_label(const Buffer* b);
void set_diverged(Buffer* b, bool value);
// The number of lines of b, first through last.
int buffer_line_count(const Buffer* b);

// Called by buffer_kill before a buffer's lines are released, so that the compile-error list
// can let go of a buffer it holds; none until that list exists.
extern void (*buffer_kill_hook)(Buffer* b);
