// The recover program's file work: the directory scan, loading both files under the ownership
// and no-symlink rules, rebuilding a buffer's text, and writing it out.
#include "recover/recover_files.h"

#include "system/directory.h"
#include "system/files.h"
#include "system/platform.h"
#include "system/process.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rf = recovery_format;

// Opens a regular file owned by the user and gives its descriptor and size, or -1 and why; a
// symbolic link is refused by the open itself.
static int open_owned_file(const std::string& path, std::int64_t& size, std::string& error) {
    const int fd = fd_open(path.c_str(), OpenMode::read_unlinked);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    // The checks use the open descriptor rather than the path, so the file checked is the one
    // handed back even if the name is given to another file meanwhile.
    const FileStatus st = descriptor_status(fd);
    // An empty error means below that the file passed, so text from an earlier call has to go
    // first.
    error.clear();
    if (st.kind == FileKind::missing)
        error = path + ": " + std::strerror(errno);
    else if (st.kind != FileKind::regular)
        error = path + ": not a regular file";
    else if (st.owner != user_id())
        error = path + ": belongs to another user";
    if (!error.empty()) {
        fd_close(fd);
        return -1;
    }
    size = st.stamp.size;
    return fd;
}

// Reads up to out.size() bytes at offset; gives how many were there.
static std::size_t read_at(int fd, std::int64_t offset, std::vector<std::uint8_t>& out) {
    if (fd_seek(fd, offset) != offset) return 0;
    std::size_t got = 0;
    // A read may give fewer bytes than asked for, so this goes on until out is full; end of file
    // (0) and a read error (negative) both just leave a smaller count.
    while (got < out.size()) {
        const long n = fd_read(fd, out.data() + got, out.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// Reads a whole regular file owned by the user.
static bool read_owned_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::int64_t size = 0;
    const int fd = open_owned_file(path, size, error);
    if (fd < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    // read_at fills out before the outer resize trims it to the count, so a file that shrank after
    // its size was taken leaves no zero bytes at the end.
    out.resize(read_at(fd, 0, out));
    fd_close(fd);
    return true;
}

// Takes r by value and hands it back with whatever was filled in before the failure, so the path
// is still there for messages.
static Recovery refused(Recovery r, const std::string& why) {
    r.refused = why;
    return r;
}

std::string path_in(const std::string& dir, const std::string& name) {
    // With name "x", "/tmp/" gives "/tmp/x", "/tmp" reuses the separator at index 0, and "." has
    // none and gets '/', giving "./x".
    const std::size_t last = dir.find_last_of(path_separators);
    if (last != std::string::npos && last + 1 == dir.size()) return dir + name;
    return dir + (last == std::string::npos ? '/' : dir[last]) + name;
}

// Each step needs the one before: the parsed header names the store, and the store's size is
// checked against that header. An empty refused in the result is what marks it usable.
Recovery load_recovery(const std::string& path) {
    Recovery r;
    r.path = path;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!read_owned_file(path, bytes, error)) return refused(r, error);
    if (!rf::parse(bytes, r.contents, error)) return refused(r, path + ": " + error);
    const std::size_t slash = path.find_last_of(path_separators);
    // For "/trABCDEF" the separator is at 0 and dir becomes empty; path_in then puts the '/' back,
    // so the store is still looked for in the root directory.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    r.store_path = path_in(dir, r.contents.header.store_name);
    // The store is opened here just for its checks and size; buffer_text opens it again when text
    // is wanted.
    const int store = open_owned_file(r.store_path, r.store_size, error);
    if (store < 0) return refused(r, error);
    fd_close(store);
    if (r.contents.header.store_next > static_cast<std::uint64_t>(r.store_size))
        return refused(r, path + ": the line store is shorter than the recovery file says");
    r.editor_running = editor_still_running(r.contents.header.pid, path.c_str());
    return r;
}

static bool is_recovery_name(const char* name) {
    return std::strncmp(name, "tr", 2) == 0 && std::strlen(name) == 8;
}

std::vector<Recovery> find_recoveries(const std::string& dir) {
    std::vector<Recovery> found;
    // A directory that cannot be opened gives an empty list, which the caller cannot tell from one
    // without recovery files.
    const DirectoryHandle d(directory_open(dir.c_str(), DirectoryRead::names));
    if (!d) return found;
    DirectoryEntry e;
    while (directory_read(d.get(), &e)) {
        if (!is_recovery_name(e.name)) continue;
        const std::string path = path_in(dir, e.name);
        found.push_back(load_recovery(path)); // another user's file is refused, never read
    }
    // Usable entries must come before refused ones: the recover program takes the front entry as
    // the newest usable one and stops at the first refused. Entries with equal times keep their
    // directory order.
    std::stable_sort(found.begin(), found.end(), [](const Recovery& a, const Recovery& b) {
        if (a.refused.empty() != b.refused.empty()) return a.refused.empty();
        return a.contents.header.time > b.contents.header.time;
    });
    return found;
}

namespace {

// The visited files a recovery file names, each opened once it is first needed: -1 when it is
// missing or no longer the file the editor read.
struct SourceFiles {
    // A reference, not a copy: the vector must outlive this object.
    const std::vector<rf::Source>& sources;
    std::vector<int> fds;
    // Tells "not opened yet" from "opened and rejected", which are both -1 in fds, so a rejected
    // file is not tried again for each of its lines.
    std::vector<bool> tried;
    explicit SourceFiles(const std::vector<rf::Source>& s) : sources(s), fds(s.size(), -1), tried(s.size()) {}
    // A copy would hold the same descriptors, and both destructors would close them.
    SourceFiles(const SourceFiles&) = delete;
    SourceFiles& operator=(const SourceFiles&) = delete;
    ~SourceFiles() {
        for (int fd : fds)
            if (fd >= 0) fd_close(fd);
    }
    int fd_of(std::uint32_t i) {
        if (!tried[i]) {
            tried[i] = true;
            const rf::Source& s = sources[i];
            const int fd = open_regular_for_reading(s.path); // a FIFO put there is never waited on
            const FileStatus st = fd >= 0 ? descriptor_status(fd) : FileStatus{};
            // Size, time and inode must all match, since the stored offsets mean nothing in a
            // changed file. A matching descriptor stays open for later lines; another is closed at
            // once.
            if (st.kind == FileKind::regular && st.stamp.size == s.size && st.stamp.seconds == s.seconds &&
                st.stamp.nanoseconds == s.nanoseconds && st.inode == s.inode)
                fds[i] = fd;
            else if (fd >= 0)
                fd_close(fd);
        }
        return fds[i];
    }
};

// The text at offset of a source: up to its line feed, without a carriage return before it.
bool source_text(int fd, std::uint64_t offset, std::vector<std::uint8_t>& block, std::string& text) {
    block.resize(rf::BLOCK_SIZE);
    // Rounds down to the start of the block: if blocks were 1024 bytes, offset 2500 would give
    // start 2048 and at 452.
    const std::uint64_t start = offset / rf::BLOCK_SIZE * rf::BLOCK_SIZE;
    block.resize(read_at(fd, static_cast<std::int64_t>(start), block));
    const std::size_t at = offset - start;
    if (at >= block.size()) return false;
    const auto* nl = static_cast<const std::uint8_t*>(std::memchr(block.data() + at, '\n', block.size() - at));
    // The line feed has to lie in this same block; otherwise the line counts as unreadable and
    // buffer_text records it as missing.
    if (!nl) return false;
    std::size_t n = nl - (block.data() + at);
    if (n > 0 && block[at + n - 1] == '\r') --n;
    text.assign(reinterpret_cast<const char*>(block.data() + at), n);
    return true;
}

// A long line of the store, at offset: its header from its first block, then its bytes, or for a
// revision the text it revises with the bytes that replaced its changed span.
bool long_text(int fd, std::uint64_t offset, std::uint64_t store_next, std::string& text, std::string& error,
               std::uint32_t depth = rf::MAX_REVISION_DEPTH) {
    // Sized for the larger case, a revision's header; the buffer is then reused for the bytes that
    // follow the header.
    std::vector<std::uint8_t> bytes(rf::REVISION_HEADER);
    bytes.resize(read_at(fd, static_cast<std::int64_t>(offset), bytes));
    rf::LongHeader h;
    if (!rf::long_header(bytes, offset, store_next, h, error)) return false;
    bytes.resize(h.bytes());
    if (read_at(fd, static_cast<std::int64_t>(offset + h.size()), bytes) != h.bytes())
        return rf::refuse(error, "a long line runs past the end of the line-store file");
    const std::string_view own(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!h.revised) {
        text.assign(own);
        return true;
    }
    // The base is read with h.depth - 1 as its limit, so a line of depth 3 accepts a base of depth
    // 2 at most. This bounds the recursion when the file's links are damaged.
    if (h.depth > depth) return rf::refuse(error, "a long line's revisions run deeper than they may");
    std::string base;
    if (!long_text(fd, h.base & ~rf::LONG_TEXT, store_next, base, error, h.depth - 1)) return false;
    // For base "abcdef", at 2, replaced 3 and own bytes "XY", the length must be 6 - 3 + 2 = 5,
    // and the pieces below join to "abXYf".
    if (h.at + h.replaced > base.size() || h.length != base.size() - h.replaced + h.added)
        return rf::refuse(error, "a long line's revision does not fit the line it revises");
    text.assign(base, 0, h.at);
    text += own;
    text.append(base, h.at + h.replaced);
    return true;
}

} // namespace

bool buffer_text(const Recovery& r, std::size_t i, bool crlf, std::string& text, std::string& error,
                 MissingLines& missing) {
    text.clear();
    missing = MissingLines{};
    std::int64_t size = 0;
    const int fd = open_owned_file(r.store_path, size, error);
    if (fd < 0) return false;
    SourceFiles sources(r.contents.sources);
    std::vector<std::uint8_t> block(rf::BLOCK_SIZE), source_block;
    // No block has this number, so the first short line always loads its block; following lines in
    // the same block reuse it.
    std::uint64_t held = UINT64_MAX; // the number of the store's block in block
    std::string line;
    bool ok = true;
    const std::vector<std::uint64_t>& lines = r.contents.buffers.at(i).addresses;
    for (std::size_t n = 0; ok && n < lines.size(); ++n) {
        const std::uint64_t a = lines[n];
        if (a & rf::FILE_TEXT) {
            const std::uint32_t s = rf::source_of(a);
            const int source = sources.fd_of(s);
            if (source < 0 || !source_text(source, a & rf::SOURCE_OFFSET_MASK, source_block, line)) {
                // line still holds the previous line's text. The loop goes on after a missing
                // line, so later lines keep their numbers; a fault in the store itself ends it
                // instead.
                line.clear();
                if (missing.count++ == 0) missing.first = n + 1;
                missing.last = n + 1;
                missing.from = r.contents.sources[s].path;
            }
        } else if (a & rf::LONG_TEXT) {
            ok = long_text(fd, a & ~rf::LONG_TEXT, r.contents.header.store_next, line, error);
        } else {
            const std::uint64_t number = a / rf::BLOCK_SIZE;
            if (number != held) {
                block.resize(rf::BLOCK_SIZE);
                block.resize(read_at(fd, static_cast<std::int64_t>(number * rf::BLOCK_SIZE), block));
                held = number;
            }
            ok = rf::text_in_block(block, a % rf::BLOCK_SIZE, line, error);
        }
        // The break goes before each line but the first, so three lines get two breaks and the
        // text ends in one only when the last line is empty.
        if (n > 0) text += crlf ? "\r\n" : "\n";
        text += line;
    }
    fd_close(fd);
    return ok;
}

std::string write_text(const std::string& path, const std::string& text, bool overwrite) {
    const int fd = fd_open(path.c_str(), overwrite ? OpenMode::write_any : OpenMode::write_new);
    if (fd < 0) return path + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const long n = fd_write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            // The message is built before fd_close, which may change errno. A write of 0 bytes
            // sets no errno, so it is reported as a full disk.
            const std::string error = path + ": " + std::strerror(n < 0 ? errno : ENOSPC) + " after " +
                                      std::to_string(done) + " bytes";
            fd_close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some write errors show up only at close, so its result decides success too.
    if (fd_close(fd) != 0) return path + ": " + std::strerror(errno);
    return "";
}

bool file_uses_crlf(const std::string& path) {
    const int fd = fd_open(path.c_str(), OpenMode::read);
    if (fd < 0) return false;
    char buf[4096];
    const long n = fd_read(fd, buf, sizeof buf);
    fd_close(fd);
    if (n <= 0) return false;
    // Only the first 4096 bytes are searched; a first line longer than that counts as not CR LF.
    // The nl > buf test keeps nl[-1] inside buf when the file starts with a line feed.
    const char* nl = static_cast<const char*>(std::memchr(buf, '\n', static_cast<std::size_t>(n)));
    return nl && nl > buf && nl[-1] == '\r';
}
