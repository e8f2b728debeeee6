// Whether a crash left recovery files behind, which the editor says at start.
#pragma once

// True when dir holds a recovery file ("tr" and six characters) of this user that lists
// buffers and whose editor no longer runs. It only looks: nothing is changed or deleted.
bool unrecovered_files_exist(const char* dir);
