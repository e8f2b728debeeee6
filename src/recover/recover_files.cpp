// The recover program's file work: the directory scan, loading both files under the ownership
// and no-symlink rules, rebuilding a buffer's text, and writing it out.
#include "recover/recover_files.h"

#include "system/process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rf = recovery_format;

// Reads a whole regular file owned by the user; a symbolic link is refused by the open itself.
static bool read_owned_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    error.clear();
    if (fstat(fd, &st) != 0)
        error = path + ": " + std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        error = path + ": not a regular file";
    else if (st.st_uid != getuid())
        error = path + ": belongs to another user";
    const bool ok = error.empty();
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
    }
    close(fd);
    return ok;
}

static Recovery refused(Recovery r, const std::string& why) {
    r.refused = why;
    r.store.clear();
    return r;
}

Recovery load_recovery(const std::string& path) {
    Recovery r;
    r.path = path;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!read_owned_file(path, bytes, error)) return refused(r, error);
    if (!rf::parse(bytes, r.contents, error)) return refused(r, path + ": " + error);
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    r.store_path = dir + "/" + r.contents.header.store_name;
    if (!read_owned_file(r.store_path, r.store, error)) return refused(r, error);
    if (r.contents.header.store_next > r.store.size())
        return refused(r, path + ": the line store is shorter than the recovery file says");
    r.editor_running = editor_still_running(r.contents.header.pid, path.c_str());
    return r;
}

static bool is_recovery_name(const char* name) {
    return std::strncmp(name, "tr", 2) == 0 && std::strlen(name) == 8;
}

std::vector<Recovery> find_recoveries(const std::string& dir) {
    std::vector<Recovery> found;
    DIR* d = opendir(dir.c_str());
    if (!d) return found;
    while (const dirent* e = readdir(d)) {
        if (!is_recovery_name(e->d_name)) continue;
        const std::string path = dir + "/" + e->d_name;
        found.push_back(load_recovery(path)); // another user's file is refused, never read
    }
    closedir(d);
    std::stable_sort(found.begin(), found.end(), [](const Recovery& a, const Recovery& b) {
        if (a.refused.empty() != b.refused.empty()) return a.refused.empty();
        return a.contents.header.time > b.contents.header.time;
    });
    return found;
}

bool buffer_text(const Recovery& r, std::size_t i, bool crlf, std::string& text, std::string& error) {
    text.clear();
    std::string line;
    const std::vector<std::uint32_t>& lines = r.contents.buffers.at(i).addresses;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!rf::fetch_text(r.store, lines[n], line, error)) return false;
        if (n > 0) text += crlf ? "\r\n" : "\n";
        text += line;
    }
    return true;
}

std::string write_text(const std::string& path, const std::string& text, bool overwrite) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return path + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string error = path + ": " + std::strerror(n < 0 ? errno : ENOSPC) + " after " +
                                      std::to_string(done) + " bytes";
            close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) return path + ": " + std::strerror(errno);
    return "";
}

bool file_uses_crlf(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    if (n <= 0) return false;
    const char* nl = static_cast<const char*>(std::memchr(buf, '\n', static_cast<std::size_t>(n)));
    return nl && nl > buf && nl[-1] == '\r';
}
