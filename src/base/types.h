// The records that many subsystems share, and nothing else: no functions, so that any header
// can include this one without forming include cycles. Each record's behaviour lives with the
// subsystem that owns it (the comment above each says which).
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "base/units.h"

// POSIX's <limits.h> defines LINE_MAX (2048) as a macro. Its include guard is set by now, so
// removing the macro here keeps it away for good and leaves the name to the editor's constant.
#undef LINE_MAX

// Sizes fixed by the design; bounded texts keep them because cutting is observable.
constexpr int MAXCOLS = 512;        // widest screen line
constexpr int NCHARS = 256;         // size of the character set
constexpr int LINE_MAX = 32767;     // longest line with long-lines off; and the longest text of a block
constexpr int LINEBUF_SIZE = 32768; // linebuf, workbuf, line_fetch buffers
// The longest line with long-lines on: the sum of two lengths still fits an int.
constexpr int LONG_LINE_MAX = 1 << 30;
constexpr int MESSAGE_SIZE = 512;   // message_text
constexpr int PATH_SIZE = 256;      // path names
constexpr int PROMPT_SIZE = 128;    // prompts

// A line's text lives in the line store (text/); this word is its byte address there, wide
// enough for a store far beyond 4 GiB. The top bit is no part of the address.
// Address 0 is never handed out: a Line whose addr is 0 is a free record.
using DiskAddress = std::uint64_t;
constexpr DiskAddress ADDR_CHANGED = DiskAddress{1} << 63; // the line must be repainted
constexpr DiskAddress ADDR_MASK = ADDR_CHANGED - 1;

// A line's links say where the lines before and after it lie in the one table of line records
// (text/line.h follows them), 0 for none: half a pointer each, so a line is two words however
// big the file.
using LineLink = std::uint32_t;
struct Line {
    LineLink prev_link;
    LineLink next_link;
    DiskAddress addr;
};
static_assert(sizeof(Line) == 16);

// A place in a buffer: a line and a byte index 0..length into its text.
struct Position {
    Line* line;
    int chr;
};

// A mark keeps its place while text is inserted and deleted around it (text/mark).
struct Mark {
    Line* line; // none while the record is free
    int chr;
    Mark* next; // next mark of the same buffer, or next free record
};

// What a file looked like when a buffer last read or wrote it: the modification time to the
// nanosecond and the size, so that a change made within the same second is still seen.
struct FileStamp {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    std::int64_t size = -1; // -1: no file
    std::uint64_t device = 0, inode = 0; // which file it was
    bool operator==(const FileStamp&) const = default;
};

struct Keymap;
struct Variable;
struct Macro;
struct UndoHistory;

enum BufferKind { KIND_SCRATCH = 1, KIND_FILE = 2, KIND_PROCESS = 3 };
enum MajorMode { MAJOR_FUNDAMENTAL = 0, MAJOR_TEXT = 1, MAJOR_C = 2, MAJOR_LISP = 3 };
enum MinorMode {
    MINOR_FILL = 0x01,
    MINOR_ABBREV = 0x02,
    MINOR_OVERWRITE = 0x04,
    MINOR_INDENT = 0x08,
    MINOR_READONLY = 0x10,
    MINOR_SHOWMATCH = 0x20,
};

constexpr int MARK_RING_SIZE = 8;

// A named list of lines with its point, marks, file and modes (text/buffer). The buffer
// always has at least one line; the current buffer's point line is held in linebuf.
struct Buffer {
    Buffer* next;
    char* name;      // owned, or the constant placeholder of a fresh buffer
    char* file_name; // owned canonical path, or none
    FileStamp file_time;
    Line* first;
    Line* point_line;
    Line* last;
    int point_char;
    std::array<Mark*, MARK_RING_SIZE> mark_ring;
    Mark* marks; // every mark of the buffer, newest first
    int mark_index;
    int kind;
    bool not_read;
    bool modified;
    bool diverged;
    bool crlf; // the file was read with CR LF line ends and is written back the same way
    bool read_lossily; // the file held what a save will not give back: asked about once
    bool link_noted;   // a save through the symbolic link of its file has been reported
    int major_mode;
    int minor_modes;
    Keymap* local_map;
    UndoHistory* undo; // owned; none until the first change (text/undo)
};

// Kind codes of this_cmd and last_cmd (engine/loop).
enum CommandKind {
    CMD_OTHER = 0,
    CMD_ARGUMENT = 1,
    CMD_LINE_MOTION = 2,
    CMD_KILL = 3,
    CMD_YANK = 4,
    CMD_REGION_REPLACED = 5,
};

// Kinds of the low three bits of a NamedObject's kind word.
enum ObjectKind {
    OBJ_COMMAND = 1,
    OBJ_VARIABLE = 2,
    OBJ_MACRO = 3,
    OBJ_FULL_KEYMAP = 4,
    OBJ_SPARSE_KEYMAP = 5,
};
constexpr std::int32_t KIND_MASK = 0x07;
constexpr std::int32_t KIND_MAJOR_MODE = 0x08; // mode number in bits 8 and up
constexpr std::int32_t KIND_MINOR_MODE = 0x10; // minor-mode flag in bits 8 and up
constexpr std::int32_t KIND_CHANGES_BUFFER = 0x20;

// The header of every object reachable from a keymap or a name: commands, variables,
// macros and keymaps all begin with it (command/command_table).
struct NamedObject {
    std::int32_t kind_word;
    const char* name; // none for a keymap made on the fly
};

using CommandHandler = void (*)();

struct Command : NamedObject {
    CommandHandler handler; // none for the mode commands, whose behaviour is the kind word
};

enum WindowFlags {
    WIN_CENTRE = 1,
    WIN_RELOAD_POINT = 2,
    WIN_VISIBLE_SPACES = 4,
    WIN_NUMBER_LINES = 8,
};

// One window of the circular window list (display/window). Each keeps its own point; the
// heights of all windows add up to every screen row but the message line.
struct Window {
    Window* prev; // the window above; the first window's prev is the last one
    Window* next;
    Buffer* buffer;
    Line* top;
    Line* point_line;
    int top_number; // number of top from 1; kept only while WIN_NUMBER_LINES is set
    int point_char;
    int height; // rows, the mode line included; at least 2
    ColumnCount cursor_column; // where point is shown, before its row's offset is taken off
    int cursor_row;
    int flags;
    ColumnCount offset; // first display column shown
    int top_part; // the first row of top shown, while long lines wrap
};

// Buffered stream over a file descriptor, or over caller memory in string mode; the message
// formatter writes into one. Streams live in a table of 20 slots (files/stream).
enum StreamFlags {
    STREAM_READ = 0x001,
    STREAM_WRITE = 0x002,
    STREAM_APPEND = 0x004,
    STREAM_EOF = 0x008,
    STREAM_STRING = 0x010,
    STREAM_ERROR = 0x020,
    STREAM_KEEP = 0x040,
    STREAM_OWNBUF = 0x080,
    STREAM_TELL = 0x100,
    STREAM_READONLY = 0x200,
    STREAM_LONGLINE = 0x400,
};
constexpr int STREAM_MODE_MASK = 0x007;

struct FileStream {
    int count; // reading: bytes left in the buffer; writing: free bytes left
    int size;  // buffer size in bytes
    int fd;    // -1 for a string stream
    int flags; // 0 marks a free table slot
    char* ptr;
    char* base;
    char* name; // owned copy of the file name, for messages
};
