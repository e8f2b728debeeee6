// The byte layout of the recovery file, shared by the editor that writes it and the recover
// program that reads it. All integers are little-endian whatever the host. The reader
// treats the file as hostile: every count, name and address is checked against the bytes that
// are really there before anything is used, and a refusal says which check failed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace recovery_format {

// Two layouts share the signature and tell themselves apart by the word after it, which the
// first one keeps 0. The first holds 32-bit counts and addresses (a store of 2 GiB at most);
// the wide one holds 64-bit counts, point and addresses, for a store of any size:
//
//   wide header, 296 bytes            wide record, 536 bytes
//     0   4  signature                   0 256  buffer name
//     4   4  version, 2                256 256  file name
//     8   4  process id                512   8  line count
//    12   4  time of the refresh       520   8  point line
//    16   4  buffer count N            528   8  point char
//    20   4  log length L in bytes
//    24   8  store_next
//    32 256  line-store file name
//   288   4  source count S
//   292   4  0
//
// After the N records come S sources, the visited files whose lines the editor read where they
// lay, then 8 bytes a line: its address, the top bit the repaint flag. An address with bit 61
// set is a text in a source: the source's number from bit 48 up, the text's offset in the file
// below, the text running to the line feed (a carriage return before it is no part of it). A
// reader takes such a text only from a file still as the editor visited it. An address with
// bit 62 set is a text longer than a block can hold (a long line): it begins the store's block
// at the offset below that bit with its length in 8 bytes, its bytes and a NUL following across
// as many blocks as they need. With the top bit of the length set it is a revision of an
// earlier long text instead: 8 bytes of that text's address, 8 of where the changed span
// begins, 8 of the bytes it replaced, 4 of the bytes that replaced them and 4 of how many
// revisions deep it is, then those bytes. A reader from before long lines refuses such an
// address as lying outside the store, so the layout keeps its version.
//
//   source, 288 bytes
//     0 256  the file's path              272   4  its modification time, nanoseconds
//   256   8  its size                     276   4  0
//   264   8  its modification time, s     280   8  its inode
//
// The wide layout then has a log of L bytes: the changes of later refreshes, each appended
// before the header that counts it is written, so a refresh cut short leaves the one before it.
// A change replaces `old` lines of a buffer from line `first` by `new` lines:
//
//   change, 48 bytes and 8 a line
//     0   4  buffer (its record's place, from 0)     24   8  new
//     4   4  0                                       32   8  point line after the change
//     8   8  first                                   40   8  point char
//    16   8  old                                     48 8*new  the new lines' addresses
//
// A reader takes what its version says and refuses a version it does not know by its number.
constexpr std::uint32_t SIGNATURE = 0x54284420u;
constexpr std::uint32_t VERSION_CLASSIC = 0; // the reserved word of the first layout
constexpr std::uint32_t VERSION_WIDE = 2;
constexpr std::size_t NAME_SIZE = 256;
constexpr std::size_t BLOCK_SIZE = 32768;
constexpr std::uint32_t LONGEST_LINE = 32767;
constexpr std::uint64_t LONG_TEXT = std::uint64_t{1} << 62;
constexpr std::uint64_t LONG_HEADER = 8;
constexpr std::uint64_t REVISION_HEADER = 40;
constexpr std::uint64_t REVISED = std::uint64_t{1} << 63;
constexpr std::uint32_t MAX_REVISION_DEPTH = 8;
constexpr std::uint64_t LONGEST_LONG_LINE = std::uint64_t{1} << 30;

struct Layout {
    std::uint32_t version;
    std::size_t header_size, record_size, word_size;
    std::uint64_t address_mask; // the top bit of a word is the repaint flag
};
constexpr Layout CLASSIC{VERSION_CLASSIC, 280, 524, 4, 0x7FFFFFFFu};
constexpr Layout WIDE{VERSION_WIDE, 296, 536, 8, 0x7FFFFFFFFFFFFFFFu};
constexpr std::size_t SOURCE_SIZE = 288;
constexpr std::uint64_t FILE_TEXT = std::uint64_t{1} << 61;
constexpr int SOURCE_SHIFT = 48;
constexpr std::uint64_t SOURCE_OFFSET_MASK = (std::uint64_t{1} << SOURCE_SHIFT) - 1;

// A visited file as the editor read it.
struct Source {
    char path[NAME_SIZE] = {};
    std::int64_t size = 0, seconds = 0;
    std::int32_t nanoseconds = 0;
    std::uint64_t inode = 0;
};

inline std::uint32_t source_of(std::uint64_t addr) {
    return static_cast<std::uint32_t>((addr & ~FILE_TEXT & 0x7FFFFFFFFFFFFFFFu) >> SOURCE_SHIFT);
}
// The first layout's sizes, which the classic editor's files and their tests speak of.
constexpr std::size_t HEADER_SIZE = CLASSIC.header_size;
constexpr std::size_t RECORD_SIZE = CLASSIC.record_size;
constexpr std::size_t CHANGE_SIZE = 48;

// One change of the log as written, its addresses apart.
struct Change {
    std::uint32_t buffer = 0;
    std::uint64_t first = 0, old_lines = 0, new_lines = 0, point_line = 0, point_char = 0;
};

struct Header {
    std::uint32_t version = VERSION_CLASSIC;
    std::uint32_t pid = 0;
    std::uint32_t time = 0;
    std::uint32_t buffer_count = 0;
    std::uint32_t log_length = 0;   // wide layout only
    std::uint32_t source_count = 0; // wide layout only
    std::uint64_t store_next = 0;
    char store_name[NAME_SIZE] = {};
};

struct Record {
    char buffer_name[NAME_SIZE] = {};
    char file_name[NAME_SIZE] = {};
    std::uint64_t line_count = 0;
    std::uint64_t point_line = 0;
    std::uint64_t point_char = 0;
};

inline const Layout& layout_of(std::uint32_t version) {
    return version == VERSION_WIDE ? WIDE : CLASSIC;
}

inline void put_word(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint32_t get_word(const std::uint8_t* in) {
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
           std::uint32_t(in[3]) << 24;
}
// A field of the layout's word size: 4 bytes (the value cut to 32 bits) or 8.
inline void put_field(std::uint8_t* out, std::uint64_t v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint64_t get_field(const std::uint8_t* in, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = size; i-- > 0;) v = v << 8 | in[i];
    return v;
}
// Copies at most NAME_SIZE - 1 bytes and zero-fills the rest of the field.
inline void put_name(std::uint8_t* out, const char* name) {
    std::memset(out, 0, NAME_SIZE);
    if (name) std::memcpy(out, name, strnlen(name, NAME_SIZE - 1));
}

// out holds layout_of(h.version).header_size bytes.
inline void encode_header(const Header& h, std::uint8_t* out) {
    put_word(out, SIGNATURE);
    put_word(out + 4, h.version);
    put_word(out + 8, h.pid);
    put_word(out + 12, h.time);
    put_word(out + 16, h.buffer_count);
    if (h.version == VERSION_WIDE) {
        put_word(out + 20, h.log_length);
        put_field(out + 24, h.store_next, 8);
        put_name(out + 32, h.store_name);
        put_word(out + 288, h.source_count);
        put_word(out + 292, 0);
    } else {
        put_word(out + 20, static_cast<std::uint32_t>(h.store_next));
        put_name(out + 24, h.store_name);
    }
}

// out holds layout.record_size bytes.
inline void encode_record(const Record& r, const Layout& layout, std::uint8_t* out) {
    const std::size_t w = layout.word_size;
    put_name(out, r.buffer_name);
    put_name(out + NAME_SIZE, r.file_name);
    put_field(out + 512, r.line_count, w);
    put_field(out + 512 + w, r.point_line, w);
    put_field(out + 512 + 2 * w, r.point_char, w);
}

// out holds SOURCE_SIZE bytes.
inline void encode_source(const Source& s, std::uint8_t* out) {
    put_name(out, s.path);
    put_field(out + 256, static_cast<std::uint64_t>(s.size), 8);
    put_field(out + 264, static_cast<std::uint64_t>(s.seconds), 8);
    put_word(out + 272, static_cast<std::uint32_t>(s.nanoseconds));
    put_word(out + 276, 0);
    put_field(out + 280, s.inode, 8);
}

// out holds CHANGE_SIZE bytes.
inline void encode_change(const Change& c, std::uint8_t* out) {
    put_word(out, c.buffer);
    put_word(out + 4, 0);
    put_field(out + 8, c.first, 8);
    put_field(out + 16, c.old_lines, 8);
    put_field(out + 24, c.new_lines, 8);
    put_field(out + 32, c.point_line, 8);
    put_field(out + 40, c.point_char, 8);
}

// One buffer as read back: its record and the address of each line's text.
struct Buffer {
    Record record;
    std::vector<std::uint64_t> addresses;
};

struct Contents {
    Header header;
    std::vector<Source> sources;
    std::vector<Buffer> buffers;
};

// An address of the line store below store_next, or of a text inside one of the sources.
inline bool address_known(const Contents& c, std::uint64_t a) {
    if (a & LONG_TEXT)
        return !(a & FILE_TEXT) && (a & ~LONG_TEXT) % BLOCK_SIZE == 0 && (a & ~LONG_TEXT) < c.header.store_next;
    if (a & FILE_TEXT) {
        const std::uint32_t s = source_of(a);
        return s < c.sources.size() && static_cast<std::int64_t>(a & SOURCE_OFFSET_MASK) < c.sources[s].size;
    }
    return a != 0 && a < c.header.store_next;
}

inline bool refuse(std::string& error, const char* why) {
    error = why;
    return false;
}

// A field of NAME_SIZE bytes must hold its terminating NUL.
inline bool take_name(const std::uint8_t* in, char* out) {
    if (!std::memchr(in, 0, NAME_SIZE)) return false;
    std::memcpy(out, in, NAME_SIZE);
    return true;
}

// Applies the changes of the wide layout's log, which begins the bytes given, to the buffers.
inline bool apply_log(std::span<const std::uint8_t> rest, Contents& out, std::string& error) {
    if (out.header.log_length > rest.size()) return refuse(error, "the log runs past the end of the file");
    const std::uint8_t* q = rest.data();
    const std::uint8_t* end = q + out.header.log_length;
    while (q < end) {
        if (std::size_t(end - q) < CHANGE_SIZE) return refuse(error, "a change of the log is cut short");
        Change c;
        c.buffer = get_word(q);
        c.first = get_field(q + 8, 8);
        c.old_lines = get_field(q + 16, 8);
        c.new_lines = get_field(q + 24, 8);
        c.point_line = get_field(q + 32, 8);
        c.point_char = get_field(q + 40, 8);
        q += CHANGE_SIZE;
        if (c.buffer >= out.buffers.size()) return refuse(error, "a change of the log names no buffer");
        Buffer& b = out.buffers[c.buffer];
        std::vector<std::uint64_t>& lines = b.addresses;
        if (c.first > lines.size() || c.old_lines > lines.size() - c.first)
            return refuse(error, "a change of the log lies outside its buffer");
        if (c.new_lines > std::size_t(end - q) / 8) return refuse(error, "a change of the log is cut short");
        std::vector<std::uint64_t> added(c.new_lines);
        for (std::uint64_t& a : added) {
            a = get_field(q, 8) & WIDE.address_mask;
            q += 8;
            if (!address_known(out, a))
                return refuse(error, "a line address lies outside the used line store");
        }
        const auto first = lines.begin() + static_cast<std::ptrdiff_t>(c.first);
        lines.insert(lines.erase(first, first + static_cast<std::ptrdiff_t>(c.old_lines)), added.begin(),
                     added.end());
        if (lines.empty()) return refuse(error, "a buffer has no lines");
        if (c.point_line >= lines.size() || c.point_char > LONGEST_LONG_LINE)
            return refuse(error, "a buffer's point lies outside its text");
        b.record.line_count = lines.size();
        b.record.point_line = c.point_line;
        b.record.point_char = c.point_char;
    }
    return true;
}

// Parses a whole recovery file. On failure gives false and a reason fit for the user.
inline bool parse(std::span<const std::uint8_t> file, Contents& out, std::string& error) {
    out = Contents{};
    if (file.size() < CLASSIC.header_size) return refuse(error, "the file is shorter than its header");
    const std::uint8_t* p = file.data();
    if (get_word(p) != SIGNATURE) return refuse(error, "the signature is not that of a recovery file");
    Header& h = out.header;
    h.version = get_word(p + 4);
    if (h.version != VERSION_CLASSIC && h.version != VERSION_WIDE) {
        error = "the file is of format version " + std::to_string(h.version) +
                ", which this recover program cannot read (it reads versions 0 and 2)";
        return false;
    }
    const Layout& layout = layout_of(h.version);
    if (file.size() < layout.header_size) return refuse(error, "the file is shorter than its header");
    const std::size_t w = layout.word_size;
    h.pid = get_word(p + 8);
    h.time = get_word(p + 12);
    h.buffer_count = get_word(p + 16);
    h.store_next = w == 8 ? get_field(p + 24, 8) : get_word(p + 20);
    h.log_length = w == 8 ? get_word(p + 20) : 0;
    if (!take_name(p + (w == 8 ? 32 : 24), h.store_name) || !h.store_name[0] ||
        std::strchr(h.store_name, '/'))
        return refuse(error, "the line-store file name is not a plain file name");
    h.source_count = w == 8 ? get_word(p + 288) : 0;
    const std::uint64_t records_end = layout.header_size + std::uint64_t(h.buffer_count) * layout.record_size;
    if (records_end > file.size()) return refuse(error, "the buffer count runs past the end of the file");
    if (h.source_count > (file.size() - records_end) / SOURCE_SIZE)
        return refuse(error, "the source count runs past the end of the file");
    out.sources.resize(h.source_count);
    for (std::uint32_t i = 0; i < h.source_count; ++i) {
        const std::uint8_t* q = p + records_end + std::size_t(i) * SOURCE_SIZE;
        Source& s = out.sources[i];
        if (!take_name(q, s.path) || !s.path[0]) return refuse(error, "a source's file name is not terminated");
        s.size = static_cast<std::int64_t>(get_field(q + 256, 8));
        s.seconds = static_cast<std::int64_t>(get_field(q + 264, 8));
        s.nanoseconds = static_cast<std::int32_t>(get_word(q + 272));
        s.inode = get_field(q + 280, 8);
    }
    const std::uint64_t sources_end = records_end + std::uint64_t(h.source_count) * SOURCE_SIZE;
    std::uint64_t words = sources_end;
    out.buffers.resize(h.buffer_count);
    for (std::uint32_t i = 0; i < h.buffer_count; ++i) {
        const std::uint8_t* r = p + layout.header_size + std::size_t(i) * layout.record_size;
        Record& rec = out.buffers[i].record;
        if (!take_name(r, rec.buffer_name) || !take_name(r + NAME_SIZE, rec.file_name))
            return refuse(error, "a buffer or file name is not terminated");
        rec.line_count = get_field(r + 512, w);
        rec.point_line = get_field(r + 512 + w, w);
        rec.point_char = get_field(r + 512 + 2 * w, w);
        if (rec.line_count == 0) return refuse(error, "a buffer has no lines");
        if (rec.point_line >= rec.line_count || rec.point_char > (w == 8 ? LONGEST_LONG_LINE : LONGEST_LINE))
            return refuse(error, "a buffer's point lies outside its text");
        if (rec.line_count > (file.size() - words) / w)
            return refuse(error, "the line counts run past the end of the file");
        words += rec.line_count * w;
    }
    std::size_t at = sources_end;
    for (Buffer& b : out.buffers) {
        b.addresses.resize(b.record.line_count);
        for (std::uint64_t& a : b.addresses) {
            a = get_field(p + at, w) & layout.address_mask;
            at += w;
            if (w == 4 ? a == 0 || a >= h.store_next : !address_known(out, a))
                return refuse(error, "a line address lies outside the used line store");
        }
    }
    return h.version != VERSION_WIDE || apply_log(file.subspan(at), out, error);
}

// The text at offset of one block of the line store (the last block of the file may be short).
inline bool text_in_block(std::span<const std::uint8_t> block, std::size_t offset, std::string& text,
                          std::string& error) {
    if (offset >= block.size()) return refuse(error, "a line address lies beyond the end of the line-store file");
    const void* nul = std::memchr(block.data() + offset, 0, block.size() - offset);
    if (!nul) return refuse(error, "a line's text is not terminated inside its block");
    const std::size_t n = static_cast<const std::uint8_t*>(nul) - (block.data() + offset);
    if (n > LONGEST_LINE) return refuse(error, "a line's text is longer than any line can be");
    text.assign(reinterpret_cast<const char*>(block.data() + offset), n);
    return true;
}

// The header of a long text, whole or a revision.
struct LongHeader {
    std::uint64_t length = 0;
    bool revised = false;
    std::uint64_t base = 0, at = 0, replaced = 0, added = 0;
    std::uint32_t depth = 0;
    std::uint64_t size() const { return revised ? REVISION_HEADER : LONG_HEADER; }
    std::uint64_t bytes() const { return revised ? added : length; } // that follow the header
};

// The header at offset of a long text, from the bytes read there (at least its header), checked
// against the end of the used store.
inline bool long_header(std::span<const std::uint8_t> head, std::uint64_t offset, std::uint64_t store_next,
                        LongHeader& h, std::string& error) {
    if (head.size() < LONG_HEADER) return refuse(error, "a long line lies beyond the end of the line-store file");
    const std::uint64_t first = get_field(head.data(), 8);
    h.length = first & ~REVISED;
    h.revised = (first & REVISED) != 0;
    if (h.revised) {
        if (head.size() < REVISION_HEADER) return refuse(error, "a long line lies beyond the end of the line-store file");
        h.base = get_field(head.data() + 8, 8);
        h.at = get_field(head.data() + 16, 8);
        h.replaced = get_field(head.data() + 24, 8);
        h.added = get_field(head.data() + 32, 4);
        h.depth = get_word(head.data() + 36);
        if (!(h.base & LONG_TEXT) || (h.base & FILE_TEXT) || (h.base & ~LONG_TEXT) >= offset ||
            h.depth < 1 || h.depth > MAX_REVISION_DEPTH || h.added > h.length)
            return refuse(error, "a long line's revision names no earlier long line");
    }
    if (h.length <= LONGEST_LINE || h.length > LONGEST_LONG_LINE || offset + h.size() + h.bytes() + 1 > store_next)
        return refuse(error, "a long line's length does not fit the used line store");
    return true;
}

// The text at addr in the line-store image: its bytes up to the NUL, which must come before the
// end of the block and of the image and within the longest line.
inline bool fetch_text(std::span<const std::uint8_t> store, std::uint64_t addr, std::string& text,
                       std::string& error) {
    if (addr == 0 || addr >= store.size())
        return refuse(error, "a line address lies beyond the end of the line-store file");
    const std::size_t block_start = addr / BLOCK_SIZE * BLOCK_SIZE;
    return text_in_block(store.subspan(block_start, std::min(BLOCK_SIZE, store.size() - block_start)),
                         addr - block_start, text, error);
}

} // namespace recovery_format
