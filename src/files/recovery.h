// The recovery file: a map from every modified buffer to the line-store addresses of its lines,
// refreshed every sync-frequency changes and at a crash. Together with the line-store file it is
// all the recover program needs to rebuild the buffers.
#pragma once

// Refreshes the recovery file (nothing is written while no buffer is modified).
void recovery_sync();
// Records the line-store file's base name for the header when that file is created.
void recovery_note_store_name(const char* name);
// Closes the recovery file when open and, with remove, deletes it.
void recovery_close(bool remove);
// The crash part of leave_editor: saves what can be saved, prints the outcome, ends the process.
[[noreturn]] void crash_save(int code, int error_number);
