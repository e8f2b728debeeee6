// The line store: every text of every line lives in one append-only temporary file of
// 32768-byte blocks, seen through a static cache of 64 blocks. Storing a text gives a new
// address and never changes an old one; the file is created only when a block must first be
// written to it or read from it. An address is the text's byte offset in the file, 63 bits
// wide: block number above, offset in the block in the low 15 bits. With huge-files off the
// block number keeps the classic 16 bits (2 GiB).
//
// A text longer than LINE_MAX cannot lie in one block. It begins a block of its own, with its
// length in the first 8 bytes (little-endian) and its bytes and a NUL after them, running on
// through as many blocks as it needs; the next text begins the block after its last. Its
// address has LONG_TEXT set above that first block's offset. A long text may instead be a
// revision of an earlier one: the span that changed, and where, with the rest read from it. Such a text is written and read
// around the cache, straight between the file and memory of its own, so that one huge line
// never pushes the blocks of other lines out; an ordinary text costs exactly what it did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/types.h"
#include "system/temp_file.h"

constexpr long MAX_BLOCKS = 65536; // block numbers have 16 bits; 65535 is refused
constexpr long CHNK_CHARS = 1;     // characters per addressing unit
constexpr long BLK_CHNKS = 32768;  // addressing units per block
constexpr int NBUF = 64;           // block buffers in the cache
constexpr int JBUFSIZ = 32768;     // bytes per block
constexpr int BLOCK_HASH_SIZE = 7;

// One cache buffer. A buffer is labelled with its block number before its data is read, so a
// failed read leaves it clean under the new number. The data lives apart from the records, so
// the pages of a block nobody has used yet are never touched and cost no memory.
struct Block {
    bool dirty;
    std::int64_t number;
    char* data; // JBUFSIZ bytes
    Block* lru_next;
    Block* lru_prev;
    Block* hash_next;
};

extern DiskAddress store_next; // where the next text goes; starts at 1 and only grows
extern int room;               // bytes left in the block after the last lookup's position
extern std::int64_t blocks_in_file; // one more than the highest block number ever looked up
extern int store_fd;           // -1 while the file does not exist
extern bool store_file_pending;
extern char* store_path; // owned copy of the file's full path, or none

void line_store_init();
DiskAddress line_store(const char* text);
// The same for a text of n characters whose length is known: file reading. A text longer than
// LINE_MAX is stored as a long text.
DiskAddress line_store_n(const char* text, int n);
// The text of n characters that text holds, stored as a revision of the long text at base (of
// base_length characters), with which it has from characters in common at its start and tail
// at its end: only the span that differs is written, while the rest can be had from base.
DiskAddress line_store_revision(DiskAddress base, int base_length, const char* text, int n, int from, int tail);
// Copies the text at addr into buf (LINEBUF_SIZE bytes), at most LINE_MAX of its characters;
// sets last_copy_length.
char* line_fetch(DiskAddress addr, char* buf);
// The byte at addr inside a cache buffer, valid until the next lookup; sets room. Never for a
// long text.
char* block_lookup(DiskAddress addr, bool will_write);

constexpr DiskAddress LONG_TEXT = DiskAddress{1} << 62;
inline bool is_long_text(DiskAddress addr) {
    return (addr & LONG_TEXT) != 0;
}
// The stored text at addr, of any length, and its length. An ordinary text is read in its
// cache buffer (valid until the next lookup); a long text in a copy of its own, kept for the
// next asks for it while the copies fit LONG_TEXT_COPY_BYTES (a screen of long lines is read
// once, not at every redisplay), and valid until two other long texts have been read.
constexpr int LONG_TEXT_COPIES = 32;
constexpr std::size_t LONG_TEXT_COPY_BYTES = std::size_t{64} << 20;
const char* stored_text(DiskAddress addr, int* length = nullptr);
// Whether any long text has been stored since the store began: the recovery file can then
// list its lines only in the wide layout.
extern bool long_texts_stored;
// A description of what is wrong with the long text at addr (its length or its end outside
// the store), or none.
const char* long_text_fault(DiskAddress addr);
void blocks_sync();
// Closes the file and deletes it unless keep.
void line_store_close(bool keep);

// A text may also lie where it is in a file a buffer visited: its address then has FILE_TEXT
// set, the file's source number from SOURCE_SHIFT up and the text's offset in the file below.
// A source's blocks come through the same cache with their line feeds (and the carriage return
// before one) read as NULs. Each block is checked against the checksum of its bytes when the
// file was visited; one that no longer matches (the file was cut or rewritten where it lies)
// reads as empty texts, never as other text, and makes the source changed.
constexpr DiskAddress FILE_TEXT = DiskAddress{1} << 61;
constexpr int SOURCE_SHIFT = 48;
constexpr DiskAddress SOURCE_OFFSET_MASK = (DiskAddress{1} << SOURCE_SHIFT) - 1;
constexpr int MAX_SOURCES = 256;

struct LineSource {
    int fd = -1;
    char* path = nullptr; // owned
    FileStamp stamp;      // the file as visited
    // Per block: 0 while its checksum is unknown or no longer holds, else the checksum.
    std::vector<std::uint64_t> sums;
    bool changed = false; // the file is no longer as visited
    bool rescued = false; // and its texts that could still be read are in the store
};
extern LineSource line_sources[MAX_SOURCES];
extern int line_source_count;

inline bool is_file_text(DiskAddress addr) {
    return (addr & FILE_TEXT) != 0;
}
inline int source_of(DiskAddress addr) {
    return static_cast<int>((addr & ~FILE_TEXT & ADDR_MASK) >> SOURCE_SHIFT);
}
// Whether addr is where a text can be: in the store below store_next (a long text whole), or
// inside a source's file.
bool address_in_use(DiskAddress addr);
// A source for the file at path, which fd (whose status is visited) has open; -1 when none can
// be had (every source in use, or the file at path is no longer that one).
int line_source_open(const char* path, const FileStamp& visited);
// Records the checksum of block number of source, whose bytes (up to the file's size) are given.
void line_source_note_block(int source, std::int64_t block, const char* bytes, std::size_t n);
// The address of the text at offset of source, whose block's checksum is known; 0 when it is not.
DiskAddress line_source_address(int source, std::int64_t offset);
// Marks changed every source whose file's size or time is no longer as visited (look_at_files
// false: only the sources a block read found changed); gives the first changed source not yet
// rescued, or -1.
int line_sources_check(bool look_at_files = true);
// Takes every text of source in the buffers into the store, the ones that can no longer be read
// as empty lines; gives how many could not.
long line_source_rescue(int source);
// The chains of lines outside every buffer that a rescue takes into the store as well: the kill
// ring's, set at start-up (editing/kill_ring.h).
extern std::span<Line* const> (*kept_chains_hook)();
// Rescues every source that reads the file with this identity (device and inode): that file is
// about to be written where it lies.
void line_sources_rescue_file(const FileStamp& file);
// Closes every source; at the end, or for a fresh start in tests.
void line_sources_close();

// "%s/%s" of dir and name into dst (capacity size); no slash is doubled; an empty dir gives
// "/name".
void path_join(char* dst, std::size_t size, const char* dir, const char* name);
// path ends in "XXXXXX", replaced in place by a unique name; the file is created exclusively
// with mode 0600 and its descriptor given. Fails with "cannot create ..." naming purpose.
int make_temp_file(char* path, const char* purpose);
// 0 when a temporary file can be made in dir (one is made and removed again), else the error
// number of the attempt.
int temp_directory_error(const char* dir);
// Makes "<tmp-file-pathname>/<name_template>" with make_temp_file, records its path in t (which
// removes the file when it goes) and gives its descriptor.
int create_temp(TempPath& t, const char* name_template, const char* purpose);
