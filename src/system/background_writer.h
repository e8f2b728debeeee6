// A rewrite of the recovery file done by a child process on the snapshot of memory that fork
// gives it, so the key that triggers the rewrite of a huge buffer costs the fork, not the walk
// over every line. The child writes the whole file under a name of its own and renames it over
// the recovery file: the file is whole at every moment. It finishes even when the editor is
// killed, so what was handed to it is recorded.
#pragma once

#include <cstdint>
#include <vector>

// What the child says back: 0 and the words its writing gave, or the error number of its failure.
struct BackgroundOutcome {
    int error = 0;
    std::vector<std::uint32_t> words;
};

// The child's work: writes the whole recovery file on fd and puts the words to report (at most
// a few per buffer) in words; gives 0 or an error number. Runs in the child only.
using BackgroundWork = int (*)(int fd, std::vector<std::uint32_t>& words);

// Starts the child, which writes through work into "<path>+" and renames it to path. False
// (errno set) when no child could be made; the caller then writes the file itself.
bool background_start(const char* path, BackgroundWork work);
bool background_busy();
// Collects the child once it has ended (waiting for it with wait): true with its outcome.
bool background_finish(bool wait, BackgroundOutcome& outcome);
// Ends a child still at work and removes what it left half-written (the editor is leaving).
void background_stop(const char* path);
