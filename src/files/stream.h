// Buffered streams over file descriptors, and over caller memory in string mode (the formatter's
// sink). Every open file stream sits in one of STREAM_SLOTS table slots; a slot whose flags are 0
// is free. Streams without STREAM_KEEP are closed by streams_close_all whenever a command is
// abandoned, so an error half-way through a read or write never leaves a descriptor open.
#pragma once

#include "base/format.h"
#include "base/types.h"

constexpr int STREAM_SLOTS = 20;
constexpr int FILE_BUFFER_SIZE = 32768; // the buffer size of file reading and writing

extern FileStream stream_table[STREAM_SLOTS];
// Characters and lines moved by the file operations; open_file resets both. io_bytes counts
// the bytes a read took from its file, the offset the next fill starts at: in the utf-8 mode
// io_chars counts code points instead.
extern std::int64_t io_chars;
extern std::int64_t io_lines;
extern std::int64_t io_bytes;

// Takes the first free slot ("[Too many open files!]" when none). With no buffer given, one of
// size bytes is allocated and owned by the stream.
FileStream* stream_from_fd(const char* name, int flags, int fd, char* buffer, int size);
// Opens name by the mode bits of flags; none when the open fails (the caller reports it).
FileStream* stream_open(const char* name, int flags, char* buffer, int size);
// A string stream over buf (not in the table): output past its end keeps overwriting the last byte.
void stream_init_string(FileStream* stream, char* buf, int size);

int stream_getc(FileStream* stream); // next byte 0-255, or -1
int stream_fill(FileStream* stream);
void stream_putc(FileStream* stream, int c);
void stream_write(const char* data, int n, FileStream* stream);
void stream_flush(FileStream* stream);
void stream_seek(FileStream* stream, std::int64_t offset);
// Closes the stream if it is open, dropping a failure: for a command already abandoned.
void stream_close_quietly(FileStream* stream);
void stream_close(FileStream* stream);
void streams_close_all();
// 0: a line was read and more may follow; 1: end of file, incomplete last line or too long a line.
// When buf is full, grow (if given) may give it more room, in buf and size, or say it cannot.
int stream_read_line(FileStream* stream, char* buf, int size, bool (*grow)(char*& buf, int& size) = nullptr);
void stream_skip_line(FileStream* stream);

// NUL bytes dropped by the line readers since open_file; close_reporting reports them.
extern std::int64_t io_nul_bytes;
// How the first line break since open_file ended: -1 none seen yet, 0 LF, 1 CR LF.
extern int io_first_break_crlf;
// Some later line break ended otherwise than the first: a save cannot give both kinds back.
extern bool io_mixed_line_ends;
// Notes the end of a line read by a line reader: the first one decides io_first_break_crlf.
inline void io_note_line_break(bool crlf) {
    if (io_first_break_crlf < 0)
        io_first_break_crlf = crlf ? 1 : 0;
    else if (io_first_break_crlf != (crlf ? 1 : 0))
        io_mixed_line_ends = true;
}

// The debug log named with "-D": opened with STREAM_KEEP, none while there is no log. The
// formatter's set_debug_log_name opens it here; debug_log_write writes each line through it.
// The two are the debug sink (base/format.h).
extern FileStream* debug_stream;
FileStream* debug_log_open(const char* name);
bool debug_log_enabled();
void debug_log_write(const char* format, FormatArgs args);

// Formats onto a stream (string or file); a string stream holds what fits and drops the rest.
void format_to_stream_v(FileStream* stream, const char* format, FormatArgs args);
template <class... A> inline void format_to_stream(FileStream* s, const char* format, const A&... a) {
    format_to_stream_v(s, format, format_args(a...));
}
// The log's file name given with "-D" (none: no log).
void set_debug_log_name(const char* name);
