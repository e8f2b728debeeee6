// Start-up files: reading and executing "tarn.rc" and files named with source.
#pragma once

// Reads and executes a start-up file; false when it cannot be opened (nothing else happens).
bool source_file(const char* path);
