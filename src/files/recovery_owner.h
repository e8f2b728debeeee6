// Whether the editor that wrote a recovery file still runs, shared by the editor (which warns
// at start of files that a crash left behind) and the recover program (which will not delete
// the files of a running editor). Both only look: nothing is changed or deleted here.
#pragma once

#include <cstdint>

// True when process pid is alive, belongs to this user, is a Tarn editor and holds the file
// at recovery_path open. A process id that another program got after the editor died does not
// count. Where the system cannot say more than whether the process is alive, that decides.
bool editor_still_running(std::uint32_t pid, const char* recovery_path);
// True when dir holds a recovery file ("tr" and six characters) of this user that lists
// buffers and whose editor no longer runs.
bool unrecovered_files_exist(const char* dir);
