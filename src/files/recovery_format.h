// The byte layout of the recovery file, shared by the editor that writes it and the recover
// program that reads it. All integers are 32-bit little-endian whatever the host. The reader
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

constexpr std::uint32_t SIGNATURE = 0x54284420u;
constexpr std::size_t HEADER_SIZE = 280;
constexpr std::size_t RECORD_SIZE = 524;
constexpr std::size_t NAME_SIZE = 256;
constexpr std::size_t BLOCK_SIZE = 32768;
constexpr std::uint32_t ADDRESS_MASK = 0x7FFFFFFFu; // bit 31 is the repaint flag
constexpr std::uint32_t LONGEST_LINE = 32767;

struct Header {
    std::uint32_t pid = 0;
    std::uint32_t time = 0;
    std::uint32_t buffer_count = 0;
    std::uint32_t store_next = 0;
    char store_name[NAME_SIZE] = {};
};

struct Record {
    char buffer_name[NAME_SIZE] = {};
    char file_name[NAME_SIZE] = {};
    std::uint32_t line_count = 0;
    std::uint32_t point_line = 0;
    std::uint32_t point_char = 0;
};

inline void put_word(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint32_t get_word(const std::uint8_t* in) {
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
           std::uint32_t(in[3]) << 24;
}
// Copies at most NAME_SIZE - 1 bytes and zero-fills the rest of the field.
inline void put_name(std::uint8_t* out, const char* name) {
    std::memset(out, 0, NAME_SIZE);
    if (name) std::memcpy(out, name, strnlen(name, NAME_SIZE - 1));
}

inline void encode_header(const Header& h, std::uint8_t* out) {
    put_word(out, SIGNATURE);
    put_word(out + 4, 0);
    put_word(out + 8, h.pid);
    put_word(out + 12, h.time);
    put_word(out + 16, h.buffer_count);
    put_word(out + 20, h.store_next);
    put_name(out + 24, h.store_name);
}

inline void encode_record(const Record& r, std::uint8_t* out) {
    put_name(out, r.buffer_name);
    put_name(out + NAME_SIZE, r.file_name);
    put_word(out + 512, r.line_count);
    put_word(out + 516, r.point_line);
    put_word(out + 520, r.point_char);
}

// One buffer as read back: its record and the address of each line's text.
struct Buffer {
    Record record;
    std::vector<std::uint32_t> addresses;
};

struct Contents {
    Header header;
    std::vector<Buffer> buffers;
};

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

// Parses a whole recovery file. On failure gives false and a reason fit for the user.
inline bool parse(std::span<const std::uint8_t> file, Contents& out, std::string& error) {
    out = Contents{};
    if (file.size() < HEADER_SIZE) return refuse(error, "the file is shorter than its header");
    const std::uint8_t* p = file.data();
    if (get_word(p) != SIGNATURE) return refuse(error, "the signature is not that of a recovery file");
    Header& h = out.header;
    h.pid = get_word(p + 8);
    h.time = get_word(p + 12);
    h.buffer_count = get_word(p + 16);
    h.store_next = get_word(p + 20);
    if (!take_name(p + 24, h.store_name) || !h.store_name[0] || std::strchr(h.store_name, '/'))
        return refuse(error, "the line-store file name is not a plain file name");
    const std::uint64_t records_end = HEADER_SIZE + std::uint64_t(h.buffer_count) * RECORD_SIZE;
    if (records_end > file.size()) return refuse(error, "the buffer count runs past the end of the file");
    std::uint64_t words = records_end;
    out.buffers.resize(h.buffer_count);
    for (std::uint32_t i = 0; i < h.buffer_count; ++i) {
        const std::uint8_t* r = p + HEADER_SIZE + std::size_t(i) * RECORD_SIZE;
        Record& rec = out.buffers[i].record;
        if (!take_name(r, rec.buffer_name) || !take_name(r + NAME_SIZE, rec.file_name))
            return refuse(error, "a buffer or file name is not terminated");
        rec.line_count = get_word(r + 512);
        rec.point_line = get_word(r + 516);
        rec.point_char = get_word(r + 520);
        if (rec.line_count == 0) return refuse(error, "a buffer has no lines");
        if (rec.point_line >= rec.line_count || rec.point_char > LONGEST_LINE)
            return refuse(error, "a buffer's point lies outside its text");
        words += std::uint64_t(rec.line_count) * 4;
        if (words > file.size()) return refuse(error, "the line counts run past the end of the file");
    }
    std::size_t at = records_end;
    for (Buffer& b : out.buffers) {
        b.addresses.resize(b.record.line_count);
        for (std::uint32_t& a : b.addresses) {
            a = get_word(p + at) & ADDRESS_MASK;
            at += 4;
            if (a == 0 || a >= h.store_next)
                return refuse(error, "a line address lies outside the used line store");
        }
    }
    return true;
}

// The text at addr in the line-store image: its bytes up to the NUL, which must come before the
// end of the block and of the image and within the longest line.
inline bool fetch_text(std::span<const std::uint8_t> store, std::uint32_t addr, std::string& text,
                       std::string& error) {
    if (addr == 0 || addr >= store.size())
        return refuse(error, "a line address lies beyond the end of the line-store file");
    const std::size_t block_end = (addr / BLOCK_SIZE + 1) * BLOCK_SIZE;
    const std::size_t limit = std::min(store.size(), block_end);
    const void* nul = std::memchr(store.data() + addr, 0, limit - addr);
    if (!nul) return refuse(error, "a line's text is not terminated inside its block");
    const std::size_t n = static_cast<const std::uint8_t*>(nul) - (store.data() + addr);
    if (n > LONGEST_LINE) return refuse(error, "a line's text is longer than any line can be");
    text.assign(reinterpret_cast<const char*>(store.data() + addr), n);
    return true;
}

} // namespace recovery_format
