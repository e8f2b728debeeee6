// A debug check of the editor's linked structures: every buffer's line list, its point and
// marks, the windows and the free line records. The headless build and the fuzz targets switch
// it on and the command loop runs it after every command; the editor never does, so it costs
// nothing there.
#pragma once

extern bool consistency_checks;

// Walks everything; on the first broken rule prints what it found and aborts the process, so
// that the command that broke it is the one that fails.
void check_consistency();
