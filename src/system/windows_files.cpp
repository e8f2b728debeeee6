// The Windows forms of the file-system services, on the C runtime's descriptors. Every file is
// opened in binary mode (the editor writes its own line ends) and not inherited by the programs
// it runs. Names go to the system in UTF-16 (windows_names.h). Windows keeps no owners or permission bits a save could copy, and no file links the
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
#include "system/windows_names.h"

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

int open_wide(const char* path, int flags) {
    return _wopen(wide_name(path).c_str(), flags, _S_IREAD | _S_IWRITE);
}

} // namespace

FileStatus file_status(const char* path) {
    struct _stat64 st;
    return _wstat64(wide_name(path).c_str(), &st) == 0 ? status_of(st) : FileStatus{};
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
    return open_wide(path, _O_RDONLY | FLAGS);
}

void copy_file_identity(int, const FileStatus&) {}

int sync_descriptor(int fd) { return _commit(fd) == 0 ? 0 : errno; }

void sync_directory_of(const char*) {}

bool directory_writable(const char* path) {
    const std::size_t n = base_name(path) - path;
    char dir[PATH_SIZE];
    copy_n(dir, path, n);
    const DWORD attributes = GetFileAttributesW(wide_name(n ? dir : ".").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

int fd_truncate(int fd) { return _chsize_s(fd, 0); }

// The C runtime has no way to set room aside without making the file longer.
void fd_reserve(int, std::int64_t, std::int64_t) {}

bool resolve_link(const char* path, char* result) {
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(wide_name(path).c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH && narrow_name(full, result, PATH_SIZE);
}

// A file system without hard links (FAT) gets a copy instead.
int link_file(const char* existing, const char* name) {
    const std::wstring from = wide_name(existing), to = wide_name(name);
    if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr) || CopyFileW(from.c_str(), to.c_str(), TRUE))
        return 0;
    return last_errno();
}

int rename_file(const char* from, const char* to) {
    return MoveFileExW(wide_name(from).c_str(), wide_name(to).c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : last_errno();
}

void remove_file(const char* path) { DeleteFileW(wide_name(path).c_str()); }

int open_for_rewriting(const char* path) { return open_wide(path, _O_WRONLY | _O_TRUNC | FLAGS); }

std::uint32_t user_id() { return 0; }

void file_size_limit_is_an_error() {}

bool file_exists(const char* path) {
    return GetFileAttributesW(wide_name(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool file_may_be_written(const char* path) {
    const DWORD attributes = GetFileAttributesW(wide_name(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_errno(), false;
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) return true;
    errno = EACCES;
    return false;
}

int fd_open(const char* path, OpenMode mode) {
    switch (mode) {
    case OpenMode::read: return open_wide(path, _O_RDONLY | FLAGS);
    case OpenMode::read_unlinked: return open_regular_for_reading(path);
    case OpenMode::write_existing: return open_wide(path, _O_WRONLY | FLAGS);
    case OpenMode::create: return open_wide(path, _O_RDWR | _O_CREAT | _O_TRUNC | FLAGS);
    case OpenMode::write_new: return open_wide(path, _O_WRONLY | _O_CREAT | _O_EXCL | FLAGS);
    case OpenMode::write_any: return open_wide(path, _O_WRONLY | _O_CREAT | _O_TRUNC | FLAGS);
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
