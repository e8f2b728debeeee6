// Start-up files: reading and executing "tarn.rc" and files named with source, one command
// line at a time, as if the user had typed each line.
#pragma once

// Reads and executes a start-up file; false when it cannot be opened (nothing else happens).
// An error on a line is written into the buffer "RC errors" and reading goes on with the next
// line; only a call from within a running macro aborts.
bool source_file(const char* path);
