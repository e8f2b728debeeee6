// The POSIX forms of the file-system services: every descriptor is close-on-exec, and writing
// ignores SIGXFSZ.
#include "system/files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "base/chars.h"
#include "base/format.h"

// Null means no hook is set, and interrupted() tests for that before the call. The read and write
// wrappers below run it each time a signal breaks them and then try again; the other calls here
// hand their failure straight back.
void (*on_interrupted_call)() = nullptr;

// Nothing to switch here: names go to the system calls as the bytes they are.
void set_names_utf8(bool) {}

// stat follows links, so FileKind::link comes from link_status, which uses lstat.
static FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::directory;
    if (S_ISLNK(mode)) return FileKind::link;
    if (S_ISFIFO(mode)) return FileKind::fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::device;
    if (S_ISSOCK(mode)) return FileKind::socket;
    return FileKind::other;
}

static FileStatus status_of(const struct stat& st) {
    FileStatus s;
    s.kind = kind_of(st.st_mode);
    // Device and inode are part of the stamp, so another file renamed over the path differs even
    // when its time and size are the same.
    s.stamp = FileStamp{static_cast<std::int64_t>(st.st_mtim.tv_sec),
                        static_cast<std::int32_t>(st.st_mtim.tv_nsec),
                        static_cast<std::int64_t>(st.st_size), st.st_dev, st.st_ino};
    s.device = st.st_dev;
    s.inode = st.st_ino;
    // Drops the file-type bits and keeps permissions, set-id and sticky bits: 0100644 becomes
    // 0644.
    s.mode = st.st_mode & 07777;
    s.owner = st.st_uid;
    s.group = st.st_gid;
    s.links = st.st_nlink;
    return s;
}

FileStatus file_status(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? status_of(st) : FileStatus{};
}

FileStatus link_status(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 ? status_of(st) : FileStatus{};
}

FileStatus descriptor_status(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? status_of(st) : FileStatus{};
}

// O_NONBLOCK keeps the open itself from waiting for a FIFO's writer; the descriptor's own
// status then decides, so a file swapped in between the two looks is refused as well.
int open_regular_for_reading(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (descriptor_status(fd).kind != FileKind::regular) {
        fd_close(fd);
        // Set after the close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    // Only the open needed O_NONBLOCK; the other status flags are read back first so that they
    // survive.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void copy_file_identity(int fd, const FileStatus& status) {
    // Another owner can be kept only with the rights to do so; the mode is set after, because
    // changing the owner may clear the set-id bits.
    [[maybe_unused]] int ignored = fchown(fd, status.owner, status.group);
    fchmod(fd, status.mode);
}

int sync_descriptor(int fd) { return fsync(fd) == 0 ? 0 : errno; }

// The directory part of path with its slash ("" for a bare name) into dir (PATH_SIZE bytes).
static const char* directory_of(const char* path, char* dir) {
    // For "a/b.txt" n is 2 and the result "a/"; for "b.txt" n is 0 and "." stands in, since an
    // empty path cannot be opened.
    const std::size_t n = base_name(path) - path;
    copy_n(dir, path, n);
    return n ? dir : ".";
}

// Syncing a file does not secure its name: a rename or a new entry lasts through a crash once the
// directory is synced too. Failures go unreported.
void sync_directory_of(const char* path) {
    char dir[PATH_SIZE];
    const int fd = open(directory_of(path, dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    fd_close(fd);
}

// Adding or renaming an entry takes search permission on the directory as well as write
// permission.
bool directory_writable(const char* path) {
    char dir[PATH_SIZE];
    return access(directory_of(path, dir), W_OK | X_OK) == 0;
}

// The descriptor's offset stays where it was, so a caller that writes next must seek to 0 or leave
// a hole.
int fd_truncate(int fd) { return ftruncate(fd, 0) == 0 ? 0 : errno; }

void fd_reserve(int fd, std::int64_t offset, std::int64_t size) {
#ifdef FALLOC_FL_KEEP_SIZE
    // Allocates blocks without changing the file's size. A failure is ignored, because later
    // writes allocate what they need.
    [[maybe_unused]] const int reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, size);
#else
    (void)fd;
    (void)offset;
    (void)size;
#endif
}

bool resolve_link(const char* path, char* result) {
    char* full = realpath(path, nullptr);
    if (!full) return false;
    // A path of exactly PATH_SIZE characters is refused, as its ending null needs a byte too.
    const bool fits = std::strlen(full) < PATH_SIZE;
    if (fits) copy_n(result, full, std::strlen(full));
    std::free(full);
    return fits;
}

// Fails with EEXIST when name is taken, whereas rename_file replaces what is there.
int link_file(const char* existing, const char* name) { return link(existing, name) == 0 ? 0 : errno; }

int rename_file(const char* from, const char* to) { return rename(from, to) == 0 ? 0 : errno; }

void remove_file(const char* path) { unlink(path); }

int open_for_rewriting(const char* path) {
    return open(path, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
}

std::uint32_t user_id() { return getuid(); }

namespace {

// A signal broke the call: the core may act on it before the call is tried again.
bool interrupted() {
    // errno must still be that of the failed call, so nothing may come between the two.
    if (errno != EINTR) return false;
    if (on_interrupted_call) on_interrupted_call();
    return true;
}

} // namespace

void file_size_limit_is_an_error() {
    static bool done = false;
    // With the signal ignored, a write past the limit fails with EFBIG instead of ending the
    // process.
    if (!done) std::signal(SIGXFSZ, SIG_IGN);
    done = true;
}

bool file_exists(const char* path) { return access(path, F_OK) == 0; }

bool file_may_be_written(const char* path) { return access(path, W_OK) == 0; }

int fd_open(const char* path, OpenMode mode) {
    switch (mode) {
    case OpenMode::read: return open(path, O_RDONLY | O_CLOEXEC);
    // O_NONBLOCK stays set on this descriptor, unlike in open_regular_for_reading.
    case OpenMode::read_unlinked: return open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    case OpenMode::write_existing:
        file_size_limit_is_an_error();
        // Without O_TRUNC the old contents stay, and writing starts over them at offset 0.
        return open(path, O_WRONLY | O_CLOEXEC);
    case OpenMode::create:
        file_size_limit_is_an_error();
        return open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    case OpenMode::write_new:
        file_size_limit_is_an_error();
        // O_EXCL makes an existing name fail with EEXIST; the umask narrows 0666.
        return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    case OpenMode::write_any:
        file_size_limit_is_an_error();
        return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    errno = EINVAL;
    return -1;
}

long fd_read(int fd, void* buffer, std::size_t size) {
    ssize_t n;
    // interrupted() is asked only after a failure, since a successful call leaves errno stale.
    while ((n = read(fd, buffer, size)) < 0 && interrupted()) {
    }
    return n;
}

long fd_write(int fd, const void* data, std::size_t size) {
    ssize_t n;
    while ((n = write(fd, data, size)) < 0 && interrupted()) {
    }
    return n;
}

// Every piece is size bytes long, and the result may fall short: 5000 from three pieces of 4096
// means the first and 904 bytes of the second. Of 70 pieces only 64 are tried, so the caller must
// go on from the count returned.
long fd_write_pieces(int fd, char* const* pieces, std::size_t size, int count) {
    constexpr int MOST = 64; // the line store's cache holds no more
    iovec parts[MOST];
    const int n = count < MOST ? count : MOST;
    for (int i = 0; i < n; ++i) parts[i] = {pieces[i], size};
    ssize_t written;
    while ((written = writev(fd, parts, n)) < 0 && interrupted()) {
    }
    return written;
}

std::int64_t fd_seek(int fd, std::int64_t offset, bool from_end) {
    return lseek(fd, offset, from_end ? SEEK_END : SEEK_SET);
}

// Not retried after EINTR: Linux has already released the number, and a second close could hit a
// descriptor opened since.
int fd_close(int fd) { return close(fd); }
