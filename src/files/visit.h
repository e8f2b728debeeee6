// Moving text between files and buffers: visiting, inserting, writing whole buffers and
// regions, backups, and the checks made before writing. Text read from a file goes straight
// into the line store; a read that fails or is cut short leaves the buffer under a temporary
// name, so the real file is never overwritten with partial text by a later save.
#pragma once

#include "base/types.h"

// Opens the display form of name with the shared 32768-byte buffer. With complain, a failure
// says "Couldn't open/create" and abandons the command; without it, gives none.
FileStream* open_file(const char* name, int mode, bool complain);
// The same for a descriptor already open on name (a file made for saving).
FileStream* open_file_on(const char* name, int fd, int mode);
// Appends the line and character counts for a STREAM_TELL stream, then closes it.
void close_reporting(FileStream* stream);
// Reads a file into the current buffer at point; insert false is the visiting behaviour, which
// with visit-in-place leaves the lines that lie whole in one block of a regular file where they
// are, read through the line store's cache rather than copied into it.
void read_file(const char* name, bool insert);
// source: the line store's source of the file being visited, or -1 to copy every line.
void read_into_point(FileStream* stream, int source = -1);
// How closely check_visited_files looks: at the status of every visited file now (before a
// save), or, before a key is read, at most once in VISITED_LOOK_INTERVAL_MS; a block read whose
// bytes no longer match is seen either way.
enum class VisitedLook { now, when_due };
constexpr int VISITED_LOOK_INTERVAL_MS = 1000;
// Before a key is read and before a save: takes the texts of a visited file that changed under
// the editor into the line store, as far as they can still be read, and says so once no more
// keys are waiting (keys_waiting: a command would put its message over it); gives how many
// lines could not be read again.
long check_visited_files(bool keys_waiting = false, VisitedLook look = VisitedLook::now);
void write_range(FileStream* stream, Position p1, Position p2, bool order);
void write_buffer_to_file(const char* name, bool append);
void check_overwrite(const char* path);
// buffer may be none (any buffer visiting path); verb names the action in the question.
void check_changed_on_disk(Buffer* buffer, const char* path, const char* verb);
void save_all(bool ask);
// The console is closing: every modified file buffer is offered in the system's boxes, one
// with a file by a yes-or-no question, one without by the save-as dialog. A box the system
// cannot show, No and Cancel save nothing; a save that fails goes on with the next buffer.
void offer_saves_on_close();

// Buffers and their files (buffer_files.cpp).
// The results of the last file examination made by buffer_for_file.
extern bool is_directory;
extern bool exists;
// Gives b the canonical form of name as its file (none: no file) and runs the auto-execute
// commands that match it.
void buffer_set_file(Buffer* b, const char* name);
// Runs what a buffer's new file name calls for: the auto-execute entries above the files
// (run_auto_executes), set at start-up.
extern void (*file_named_hook)(const char* new_name, const char* old_name);
// flags: 1 records the file's time in b, 2 reuses the last examination, 4 allows a directory
// or another file that is not regular (refused otherwise).
Buffer* buffer_for_file(const char* name, Buffer* b, int flags);
Buffer* buffer_visit_new(Window* w, const char* name, bool read_now, bool run_queued);
// The buffer of that name (made when there is none), shown in w when one is given.
Buffer* buffer_select_by_name(Window* w, const char* name);
