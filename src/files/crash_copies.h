// The crash path's last resort: when the recovery file cannot be brought up to date (no usable
// temporary directory, a full disk), each modified buffer is written out whole beside its file.
#pragma once

// Writes every modified buffer that is not scratch to a new file of its own, in its file's
// directory or else the home directory, and prints on the console where each went or why it
// is lost. earlier_kept: an earlier refresh stays for tarn -r, only the last changes are
// missing from it. Gives whether every one was written.
bool write_crash_copies(bool earlier_kept);
