// A rewrite of the recovery file done by a child process on the snapshot of memory that fork
// gives it, so the key that triggers the rewrite of a huge buffer costs the fork, not the walk
// over every line. The child writes the whole file under a name of its own and renames it over
// the recovery file: the file is whole at every moment. It finishes even when the editor is
// killed, so what was handed to it is recorded. The editor holds the file at the path open all
// the while (the recover program asks whether it does): the old one until the child is
// collected, the new one from before the child starts.
#pragma once

#include <cstdint>
#include <vector>

// What the child says back: 0 and the words its writing gave, or the error number of its
// failure; fd, on success, the descriptor of the file now at the path.
struct BackgroundOutcome {
    int error = 0;
    int fd = -1;
    std::vector<std::uint32_t> words;
};

// The child's work: writes the whole recovery file on fd and puts the words to report (at most
// a few per buffer) in words; gives 0 or an error number. Runs in the child only.
using BackgroundWork = int (*)(int fd, std::vector<std::uint32_t>& words);

// Starts the child, which writes through work into "<path>+" and renames it to path, then
// empties the file it replaced (open on replaced_fd), so that the editor's closing of that
// one frees nothing. False (errno set) when no child could be made.
bool background_start(const char* path, int replaced_fd, BackgroundWork work);
bool background_busy();
// Collects the child once it has ended (waiting for it with wait): true with its outcome.
bool background_finish(bool wait, BackgroundOutcome& outcome);
// Ends a child still at work and removes what it left half-written (the editor is leaving).
void background_stop(const char* path);
