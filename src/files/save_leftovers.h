// The temporary files of a save, named so that what a killed editor left behind can be told
// from anything else: ".<base>.tarn-save-<pid>-XXXXXX" for the new text on its way to the
// file's name, ".<base>.tarn-old-<pid>-XXXXXX" for the old text kept aside while a file is
// rewritten in place. The process number says whose it is: a file whose editor no longer holds
// it is a leftover.
#pragma once

#include <cstddef>

enum class SaveFile { new_text, old_text };

// The template of a save's temporary file for target in dir (which ends in a slash, or is
// empty for the current directory) into path (PATH_SIZE bytes), its six X characters last; the
// base name is cut to fit.
void save_file_template(const char* dir, const char* target, SaveFile kind, char* path);
// Removes the new-text leftovers of earlier saves of target beside it: this user's regular
// files whose editor no longer runs. The old-text copies stay: they may be all that is left.
void remove_save_leftovers(const char* target);
// The leftovers of every kind in dir, of editors that no longer run: how many, and the name of
// the first into first (size bytes). It only looks.
int count_save_leftovers(const char* dir, char* first, std::size_t size);
