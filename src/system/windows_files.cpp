// The Windows forms of the file-system services, on the C runtime's descriptors. Every file is
// opened in binary mode (the editor writes its own line ends) and not inherited by the programs
// it runs. Windows keeps no owners or permission bits a save could copy, and no file links the
// editor follows, so those parts of the contract do nothing here.
#include "system/files.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "base/chars.h"
#include "system/windows_errors.h"

void (*on_interrupted_call)() = nullptr;

namespace {

FileKind kind_of(unsigned mode) {
    if ((mode & _S_IFMT) == _S_IFREG) return FileKind::regular;
    if ((mode & _S_IFMT) == _S_IFDIR) return FileKind::directory;
    if ((mode & _S_IFMT) == _S_IFCHR) return FileKind::device;
    if ((mode & _S_IFMT) == _S_IFIFO) return FileKind::fifo;
    return FileKind::other;
}

FileStatus status_of(const struct _stat64& st) {
    FileStatus s;
    s.kind = kind_of(st.st_mode);
    s.stamp = FileStamp{static_cast<std::int64_t>(st.st_mtime), 0,
                        static_cast<std::int64_t>(st.st_size), st.st_dev, st.st_ino};
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.mode = st.st_mode & 0777;
    s.links = st.st_nlink;
    return s;
}

constexpr int FLAGS = _O_BINARY | _O_NOINHERIT;

} // namespace

FileStatus file_status(const char* path) {
    struct _stat64 st;
    return _stat64(path, &st) == 0 ? status_of(st) : FileStatus{};
}

FileStatus link_status(const char* path) { return file_status(path); }

FileStatus descriptor_status(int fd) {
    struct _stat64 st;
    return _fstat64(fd, &st) == 0 ? status_of(st) : FileStatus{};
}

int open_regular_for_reading(const char* path) {
    if (file_status(path).kind != FileKind::regular) {
        errno = file_exists(path) ? EINVAL : ENOENT;
        return -1;
    }
    return _open(path, _O_RDONLY | FLAGS);
}

void copy_file_identity(int, const FileStatus&) {}

int sync_descriptor(int fd) { return _commit(fd) == 0 ? 0 : errno; }

void sync_directory_of(const char*) {}

bool directory_writable(const char* path) {
    const std::size_t n = base_name(path) - path;
    char dir[PATH_SIZE];
    copy_n(dir, path, n);
    const DWORD attributes = GetFileAttributesA(n ? dir : ".");
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

int fd_truncate(int fd) { return _chsize_s(fd, 0); }

// The C runtime has no way to set room aside without making the file longer.
void fd_reserve(int, std::int64_t, std::int64_t) {}

bool resolve_link(const char* path, char* result) {
    const DWORD n = GetFullPathNameA(path, PATH_SIZE, result, nullptr);
    return n > 0 && n < PATH_SIZE;
}

// A file system without hard links (FAT) gets a copy instead.
int link_file(const char* existing, const char* name) {
    if (CreateHardLinkA(name, existing, nullptr) || CopyFileA(existing, name, TRUE)) return 0;
    return last_errno();
}

int rename_file(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : last_errno();
}

void remove_file(const char* path) { DeleteFileA(path); }

int open_for_rewriting(const char* path) { return _open(path, _O_WRONLY | _O_TRUNC | FLAGS); }

std::uint32_t user_id() { return 0; }

void file_size_limit_is_an_error() {}

bool file_exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool file_may_be_written(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_errno(), false;
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) return true;
    errno = EACCES;
    return false;
}

int fd_open(const char* path, OpenMode mode) {
    switch (mode) {
    case OpenMode::read: return _open(path, _O_RDONLY | FLAGS);
    case OpenMode::read_unlinked: return open_regular_for_reading(path);
    case OpenMode::write_existing: return _open(path, _O_WRONLY | FLAGS);
    case OpenMode::create:
        return _open(path, _O_RDWR | _O_CREAT | _O_TRUNC | FLAGS, _S_IREAD | _S_IWRITE);
    case OpenMode::write_new:
        return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | FLAGS, _S_IREAD | _S_IWRITE);
    case OpenMode::write_any:
        return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | FLAGS, _S_IREAD | _S_IWRITE);
    }
    errno = EINVAL;
    return -1;
}

long fd_read(int fd, void* buffer, std::size_t size) {
    return _read(fd, buffer, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}

long fd_write(int fd, const void* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}

// No gathering write here: the pieces go one by one, stopping where one stops short.
long fd_write_pieces(int fd, char* const* pieces, std::size_t size, int count) {
    long total = 0;
    for (int i = 0; i < count; ++i) {
        const long n = fd_write(fd, pieces[i], size);
        if (n < 0) return total > 0 ? total : -1;
        total += n;
        if (static_cast<std::size_t>(n) < size) break;
    }
    return total;
}

std::int64_t fd_seek(int fd, std::int64_t offset, bool from_end) {
    return _lseeki64(fd, offset, from_end ? SEEK_END : SEEK_SET);
}

int fd_close(int fd) { return _close(fd); }
