// Whether a crash left recovery files behind, which the editor says once it has read the files
// of its command line, and again for each file it visits that such a file holds.
#pragma once

// Looks in dir for recovery files ("tr" and six characters) of this user that list buffers and
// whose editor no longer runs, and remembers the files their buffers came from. It only looks:
// nothing is changed or deleted.
void look_for_unrecovered(const char* dir);
// A file being visited (its name as the buffer keeps it): when a recovery file found at start
// holds unsaved changes of it, the message line says so, once for each file.
void tell_if_unrecovered(const char* file_name);
// Once the command line's files are read: the notice that there is something to recover,
// unless a visited file's own notice already said it.
void tell_of_unrecovered();
// Whether look_for_unrecovered found buffers that can be recovered.
bool unrecovered_buffers_found();
