// The auto-execute table: commands and macros run whenever a buffer gets a file name that
// matches a pattern (so that, say, C files get c-mode). At most 20 entries, in the order added.
#pragma once

constexpr int MAX_AUTO_EXECUTES = 20;

// Runs the entries for a buffer whose file name changes from old_name to new_name (either may
// be none). An entry whose pattern matched the old name too is not run again.
void run_auto_executes(const char* new_name, const char* old_name);
