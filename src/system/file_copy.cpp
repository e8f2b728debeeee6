// Copying a file's contents, on the descriptor calls of either system.
#include "system/files.h"

#include <cerrno>

// Moves the data through a fixed stack buffer until a read gives 0; a failure midway leaves the
// target emptied or partly written.
int copy_file_contents(int from_fd, int to_fd) {
    if (fd_seek(from_fd, 0) < 0) return errno;
    if (const int error = fd_truncate(to_fd)) return error;
    if (fd_seek(to_fd, 0) < 0) return errno;
    char chunk[32768];
    for (;;) {
        const long n = fd_read(from_fd, chunk, sizeof chunk);
        if (n < 0) return errno;
        if (n == 0) break;
        // After a short write, say 100 of 300 bytes, the next pass sends the remaining 200.
        for (long done = 0; done < n;) {
            const long w = fd_write(to_fd, chunk + done, n - done);
            // A write of 0 bytes makes no progress, so retrying it could loop forever.
            if (w <= 0) return w < 0 ? errno : ENOSPC;
            done += w;
        }
    }
    return sync_descriptor(to_fd);
}
