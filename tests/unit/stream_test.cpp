// File streams: the line reader on the byte patterns real files contain, the slot table and its
// clean-up after an abandoned command, the three modes, and the failures each one reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/unwind.h"
#include "display/message.h"
#include "expect_unwind.h"
#include "files/stream.h"

namespace {

// Gives a test a directory of its own and removes it with everything in it at scope end. The path
// is a copy, since mkdtemp fills in the local template, which is gone once the constructor
// returns.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/tarn-stream-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf " + path).c_str()); }
    // Truncates a file of the same name, so the cases of one test can reuse "f" without bytes left
    // from a longer earlier one.
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string p = path + "/" + name;
        const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        return p;
    }
};

// Reads with plain system calls rather than a FileStream, so what the stream wrote is checked
// without relying on the code under test.
std::string slurp(const std::string& path) {
    std::string out;
    char buf[4096];
    const int fd = open(path.c_str(), O_RDONLY);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, n);
    close(fd);
    return out;
}

// Reads every line, recording "text" for a 0 result and "text|" for the final 1.
std::string read_lines(const std::string& path, int size = 64) {
    FileStream* s = stream_open(path.c_str(), STREAM_READ, nullptr, 7); // a tiny buffer splits lines
    std::string out;
    std::vector<char> buf(size);
    for (;;) {
        const int r = stream_read_line(s, buf.data(), size);
        // Appended as a C string, so the reader must terminate the buffer for a result of 1 as
        // well as 0. For "a\nlast" the loop adds "a" and a comma, then "last" with result 1,
        // giving "a,last|".
        out += buf.data();
        if (r) break;
        out += ",";
    }
    out += "|";
    stream_close(s);
    return out;
}

} // namespace

TEST(Stream, LineReaderHandlesLineEndsNulsAndLastLines) {
    TempDir dir;
    const struct {
        const char* bytes;
        // The length is given apart because a case holds NUL bytes, at which strlen would stop.
        // The reader drops those NULs, and a CR goes only when LF follows it, so "a\rb" keeps its
        // own.
        std::size_t length;
        const char* lines;
        const char* note;
    } cases[] = {
        {"a\nb\n", 4, "a,b,|", ""},
        {"a\r\nb\r\n", 6, "a,b,|", ""},
        {"a\rb\n", 4, "a\rb,|", ""},
        {"a\0b\0\nc\n", 7, "ab,c,|", ""},
        {"a\nlast", 6, "a,last|", " [Incomplete last line]"},
        {"", 0, "|", ""},
        {"\n\n", 2, ",,|", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or the note from "a\nlast" would still stand when the empty file
        // after it expects none.
        set_message("");
        EXPECT_EQ(read_lines(dir.file("f", std::string(c.bytes, c.length))), c.lines) << c.lines;
        EXPECT_STREQ(message_text, c.note) << c.lines;
    }
}

TEST(Stream, LineTooLongStopsTerminatedAndFlagged) {
    TempDir dir;
    FileStream* s = stream_open(dir.file("f", "abcdefgh\nnext\n").c_str(), STREAM_READ, nullptr, 64);
    // Room for four characters and the terminator, so "abcdefgh" is cut to "abcd". The result 1 is
    // the same as at the end of the file; STREAM_LONGLINE tells the two apart.
    char buf[5];
    set_message("");
    EXPECT_EQ(stream_read_line(s, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_TRUE(s->flags & STREAM_LONGLINE);
    EXPECT_STREQ(message_text, " [Line too long]");
    stream_skip_line(s); // the rest of the long line stays unread until skipped
    EXPECT_EQ(stream_read_line(s, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "next");
    stream_close(s);
    // A line that fits only without its CR LF is not too long.
    s = stream_open(dir.file("g", "abcd\r\nx\n").c_str(), STREAM_READ, nullptr, 64);
    EXPECT_EQ(stream_read_line(s, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(stream_read_line(s, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "x");
    stream_close(s);
}

TEST(Stream, WriteAndAppendModes) {
    TempDir dir;
    const std::string path = dir.path + "/new";
    FileStream* s = stream_open(path.c_str(), STREAM_APPEND, nullptr, 4); // missing: created
    ASSERT_NE(s, nullptr);
    // Five bytes do not fit the 4-byte buffer, so the text cannot wait there whole until the
    // close.
    stream_write("hello", 5, s);
    stream_close(s);
    s = stream_open(path.c_str(), STREAM_APPEND, nullptr, 4);
    stream_putc(s, '!');
    stream_close(s);
    EXPECT_EQ(slurp(path), "hello!");
    s = stream_open(path.c_str(), STREAM_WRITE, nullptr, 4);
    stream_write("abcdef", 6, s);
    // Bytes still buffered must reach the file before the position moves, or they would land at
    // offset 1. The X then replaces the b alone.
    stream_seek(s, 1);
    stream_putc(s, 'X');
    stream_close(s);
    EXPECT_EQ(slurp(path), "aXcdef");
    // A file that cannot be opened gives nullptr without an unwind, whereas the conflicting modes
    // below unwind although their file exists.
    EXPECT_EQ(stream_open((dir.path + "/missing/x").c_str(), STREAM_READ, nullptr, 4), nullptr);
    EXPECT_UNWIND(stream_open(path.c_str(), STREAM_READ | STREAM_WRITE, nullptr, 4));
    EXPECT_STREQ(message_text, "invalid F_MODE");
}

TEST(Stream, TableHoldsTwentyAndAbandonedCommandsCloseAllButKept) {
    TempDir dir;
    const std::string path = dir.file("f", "x\n");
    streams_close_all(); // what the command loop does after an abandoned command
    // A slot is free exactly when its flags are 0.
    auto slots_in_use = [] {
        int n = 0;
        for (const FileStream& s : stream_table) n += s.flags != 0;
        return n;
    };
    const int kept_before = slots_in_use(); // streams of the editor that outlive commands
    std::vector<FileStream*> streams;
    streams.push_back(stream_open(path.c_str(), STREAM_READ | STREAM_KEEP, nullptr, 16));
    while (slots_in_use() < STREAM_SLOTS) streams.push_back(stream_open(path.c_str(), STREAM_READ, nullptr, 16));
    // The same file opened a moment ago, so the failure can come only from the full table.
    EXPECT_UNWIND(stream_open(path.c_str(), STREAM_READ, nullptr, 16));
    EXPECT_STREQ(message_text, "[Too many open files!]");
    // Noted before the clean-up, which may clear the slot's own copy.
    const int fd = streams.back()->fd;
    streams_close_all();
    EXPECT_EQ(slots_in_use(), kept_before + 1);
    EXPECT_TRUE(streams.front()->flags & STREAM_KEEP);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1); // the descriptor really is closed
    // The clean-up passes over a kept stream, so it must be closed by hand or its slot stays taken
    // for later tests.
    stream_close(streams.front());
}

TEST(Stream, WriteFailureReportsAndMarksTheStream) {
    // On Linux this device opens normally but fails each write for lack of space. The first three
    // bytes fit the 4-byte buffer and report nothing; two more overflow it, and the flush that
    // follows fails.
    FileStream* s = stream_open("/dev/full", STREAM_APPEND, nullptr, 4);
    ASSERT_NE(s, nullptr);
    stream_write("abc", 3, s);
    EXPECT_UNWIND(stream_write("de", 2, s));
    EXPECT_TRUE(s->flags & STREAM_ERROR);
    EXPECT_NE(std::strstr(message_text, "[I/O error("), nullptr) << message_text;
    EXPECT_NE(std::strstr(message_text, "file = /dev/full"), nullptr) << message_text;
    streams_close_all(); // closes it without trying to flush again
    EXPECT_EQ(s->flags, 0);
}

TEST(Stream, StringStreamKeepsOverwritingItsLastByte) {
    char buf[4];
    FileStream s;
    stream_init_string(&s, buf, sizeof buf);
    stream_write("abcdef", 6, &s);
    // The bytes d, e and f land in turn on the last place, leaving "abcf". No terminator is
    // written, hence the explicit length.
    EXPECT_EQ(std::string(buf, 4), "abcf");
}
