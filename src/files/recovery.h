// The recovery file: a map from every modified buffer to the line-store addresses of its lines,
// refreshed every sync-frequency changes and at a crash. Together with the line-store file it is
// all the recover program needs to rebuild the buffers.
#pragma once

// Refreshes the recovery file (nothing is written while no buffer is modified).
// Brings the recovery file up to date. The key reader passes may_defer: a refresh that must lay
// a very large file out anew then waits until the changes since the last one number at least
// one per thousand of its lines, so that typing costs the same whatever the size of the buffer.
void recovery_sync(bool may_defer = false);
// Records the line-store file's base name for the header when that file is created.
// Closes the recovery file when open and, with remove, deletes it.
void recovery_close(bool remove);
// The crash part of leave_editor: saves what can be saved, prints the outcome, ends the process.
[[noreturn]] void crash_save(int code, int error_number);
