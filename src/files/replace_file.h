// Saving text over a file without ever leaving less than the old file or the whole new text.
#pragma once

#include "base/types.h"

// The text a save writes: from one position to another, ordered first when order is set.
struct SavedRange {
    Position from, to;
    bool order;
};

// The text of a file written whole: write puts all of it into the stream (the replacement
// flushes, syncs and closes it); with tell the stream reports the name and the counts as a
// save does.
struct NewText {
    void (*write)(FileStream* s, void* context);
    void* context;
    bool tell;
};
// A NewText writer of a buffer's text: its context is a SavedRange.
void write_saved_range(FileStream* s, void* range);
// Writes a file the editor keeps for the user (abbreviations, macros) as a save does, so that
// a full disk leaves the old file whole. known and backup as for replace_file.
bool replace_file_text(const char* name, const NewText& text, const FileStamp* known, bool backup);
// For a file written as it goes (the debug log): a new, empty file made beside name and
// renamed over it at once, with the old file's mode, so that a file is never emptied in place
// and a link planted at the new name is never followed. A symbolic link at name is followed; a
// device or a pipe there is opened for writing as it is. The descriptor, or -1 and errno.
int create_replacing(const char* name);
// Writes range to the file name, replacing it whole; with backup the old file is kept under
// its name and ".bak". known is what the buffer last read or wrote there (none for a region):
// a symbolic link at name that leads elsewhere is written through only when the user agrees.
// A failure abandons the command with the save's own error and leaves the old file as it was.
// Gives true when the text went to the file a symbolic link at name leads to.
bool replace_file(const char* name, SavedRange range, const FileStamp* known, bool backup);
// The backup name of path into result (PATH_SIZE bytes): path and ".bak" on POSIX, so that
// notes.c and notes.h never share one; on Windows (replace_extension) the extension of the
// last component replaced by ".bak". False for a name that already ends in ".bak".
bool backup_name_by_rule(const char* path, bool replace_extension, char* result);
// The crash path's part: a save cut short by a signal leaves the old file as it was (and no
// half-written new file) before the editor ends.
void undo_interrupted_save();
// Whether name is a symbolic link; when it leads elsewhere than the file known (none: always),
// the user is asked first and a no abandons the command.
bool confirm_writing_through_link(const char* name, const FileStamp* known);
