// The line store: every text of every line lives in one append-only temporary file of
// 32768-byte blocks, seen through a static cache of 64 blocks. Storing a text gives a new
// address and never changes an old one; the file is created only when a block must first be
// written to it or read from it. An address is the text's byte offset in the file, 63 bits
// wide: block number above, offset in the block in the low 15 bits. With huge-files off the
// block number keeps the classic 16 bits (2 GiB).
#pragma once

#include <cstddef>
#include <cstdint>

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
// The same for a text of n characters (at most LINE_MAX) whose length is known: file reading.
DiskAddress line_store_n(const char* text, int n);
// Copies the text at addr into buf (LINEBUF_SIZE bytes); sets last_copy_length.
char* line_fetch(DiskAddress addr, char* buf);
// The byte at addr inside a cache buffer, valid until the next lookup; sets room.
char* block_lookup(DiskAddress addr, bool will_write);
void blocks_sync();
// Closes the file and deletes it unless keep.
void line_store_close(bool keep);

// "%s/%s" of dir and name into dst (capacity size); no slash is doubled; an empty dir gives
// "/name".
void path_join(char* dst, std::size_t size, const char* dir, const char* name);
// path ends in "XXXXXX", replaced in place by a unique name; the file is created exclusively
// with mode 0600 and its descriptor given. Fails with "cannot create ..." naming purpose.
int make_temp_file(char* path, const char* purpose);
// Makes "<tmp-file-pathname>/<name_template>" with make_temp_file, records its path in t (which
// removes the file when it goes) and gives its descriptor.
int create_temp(TempPath& t, const char* name_template, const char* purpose);
