// The block cache of the line store and its transfers to the "tvXXXXXX" file. Lookups go
// through last_block, then a 7-bucket hash; only a miss touches the use-order list or the
// file. Before any buffer is relabelled every dirty buffer has been written, so a failing
// transfer always leaves the cache lists whole and no stored text behind.
#include "text/line_store.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/chars.h"
#include "base/format.h"
#include "base/scope.h"
#include "base/settings.h"
#include "base/unwind.h"
#include "system/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "base/memory.h"

DiskAddress store_next = 1;
bool long_texts_stored = false;
int room = 0;
std::int64_t blocks_in_file = 0;
int store_fd = -1;
bool store_file_pending = true;
char* store_path = nullptr;
LineSource line_sources[MAX_SOURCES];
int line_source_count = 0;

namespace {

// No lookup asks for this label: a buffer whose read failed holds no block at all.
constexpr std::int64_t NO_BLOCK = -1;
constexpr std::int64_t REFUSED_BLOCK = 65535;

Block blocks[NBUF];
char block_pages[NBUF][JBUFSIZ];
Block* lru_head = nullptr; // least recently used
Block* lru_tail = nullptr; // most recently used
Block* buckets[BLOCK_HASH_SIZE];
Block* last_block = nullptr;

int bucket_of(std::int64_t number) {
    return number < 0 ? 0 : static_cast<int>(number % BLOCK_HASH_SIZE);
}

void lru_unlink(Block* b) {
    (b->lru_prev ? b->lru_prev->lru_next : lru_head) = b->lru_next;
    (b->lru_next ? b->lru_next->lru_prev : lru_tail) = b->lru_prev;
    b->lru_next = b->lru_prev = nullptr;
}

void lru_push_tail(Block* b) {
    b->lru_prev = lru_tail;
    b->lru_next = nullptr;
    (lru_tail ? lru_tail->lru_next : lru_head) = b;
    lru_tail = b;
}

void lru_push_head(Block* b) {
    b->lru_next = lru_head;
    b->lru_prev = nullptr;
    (lru_head ? lru_head->lru_prev : lru_tail) = b;
    lru_head = b;
}

void hash_push(Block* b) {
    Block*& head = buckets[bucket_of(b->number)];
    b->hash_next = head;
    head = b;
}

bool hash_unlink(Block* b) {
    for (Block** link = &buckets[bucket_of(b->number)]; *link; link = &(*link)->hash_next) {
        if (*link == b) {
            *link = b->hash_next;
            b->hash_next = nullptr;
            return true;
        }
    }
    return false;
}

void create_store_file() {
    char path[PATH_SIZE];
    path_join(path, sizeof path, tmp_file_pathname, "tvXXXXXX");
    OwnedText owned(copy_string(path));
    store_fd = make_temp_file(owned.get(), "editing");
    store_path = owned.release();
    store_file_pending = false;
}

// error is 0 for a read that found the file shorter, which has no reason to give.
[[noreturn]] void transfer_failed(const char* what, long count, int error) {
    abort_command_reload(
        "[Tmp file %s error got %D: %d %s: to continue editing would be dangerous]", what, count,
        error, error ? std::strerror(error) : "");
}

// Puts the file's offset at block number, creating the file first if need be.
void seek_block(std::int64_t number) {
    if (store_file_pending) create_store_file();
    const std::int64_t offset = number * JBUFSIZ;
    if (fd_seek(store_fd, offset) != offset) {
        const int error = errno;
        abort_command_reload(
            "[Tmp file seek error to %D: %d %s; to continue editing would be dangerous]",
            offset, error, std::strerror(error));
    }
}

void block_read(Block* b) {
    seek_block(b->number);
    const long n = fd_read(store_fd, b->data, JBUFSIZ);
    if (n != JBUFSIZ) transfer_failed("READ", static_cast<long>(n), n < 0 ? errno : 0);
}

// Blocks written by one call. The system's page cache may take a page as large as the write
// (up to a huge page, at 2 MiB), and where free huge pages are handed back to a virtual
// machine's host each costs milliseconds to touch again: a quarter MiB keeps the pages of a
// million lines' store ordinary and costs a few hundred calls.
constexpr int BLOCKS_PER_WRITE = 8;
// The file system is asked for room this many blocks (8 MiB) at a time, ahead of the writes:
// its bookkeeping for every new block otherwise cost the writes of a big file's reading more
// than the copying of their bytes.
constexpr int RESERVE_BLOCKS = 256;
std::int64_t reserved_blocks = 0; // blocks below this have their room set aside

// Sets room aside for the blocks below end, and for the next RESERVE_BLOCKS beyond them.
void reserve_blocks(std::int64_t first, std::int64_t end) {
    if (end <= reserved_blocks) return;
    const std::int64_t from = std::max(reserved_blocks, first);
    reserved_blocks = end + RESERVE_BLOCKS;
    fd_reserve(store_fd, from * JBUFSIZ, (reserved_blocks - from) * JBUFSIZ);
}

// A write that stopped short part bytes into block says nothing of why; writing the rest gives
// the reason (a full disk, the file-size limit), or finishes the block.
void finish_short_write(const Block* block, long part) {
    const long rest = JBUFSIZ - part;
    const long n = fd_write(store_fd, block->data + part, static_cast<std::size_t>(rest));
    if (n != rest) transfer_failed("WRITE", part + (n > 0 ? n : 0), n < 0 ? errno : ENOSPC);
}

// Writes blocks run[0..count), whose numbers follow one another, a few blocks a call; a block
// is clean once all of its bytes went out.
void blocks_write(Block* const* run, int count) {
    for (int done = 0; done < count;) {
        seek_block(run[done]->number);
        char* pieces[BLOCKS_PER_WRITE];
        const int batch = std::min(BLOCKS_PER_WRITE, count - done);
        for (int i = 0; i < batch; ++i) pieces[i] = run[done + i]->data;
        reserve_blocks(run[done]->number, run[done]->number + batch);
        const long n = fd_write_pieces(store_fd, pieces, JBUFSIZ, batch);
        if (n < 0) transfer_failed("WRITE", -1, errno);
        const int whole = static_cast<int>(n / JBUFSIZ);
        for (int i = done; i < done + whole; ++i) run[i]->dirty = false;
        done += whole;
        if (whole == 0 || n % JBUFSIZ != 0) {
            finish_short_write(run[done], n % JBUFSIZ);
            run[done++]->dirty = false;
        }
    }
}

// A checksum of a block's bytes, never 0. Four words at a time in four independent lanes, so
// that the multiplications overlap and checking every block of a big file costs little beside
// reading it.
std::uint64_t block_checksum(const char* bytes, std::size_t n) {
    constexpr std::uint64_t MULTIPLIER = 0xFF51AFD7ED558CCDu;
    auto mix = [](std::uint64_t h, const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, 8);
        h = (h ^ w) * MULTIPLIER;
        return h ^ (h >> 29);
    };
    std::uint64_t a = 0x9E3779B97F4A7C15u ^ n, b = 0xC2B2AE3D27D4EB4Fu, c = 0x165667B19E3779F9u,
                  d = 0x27D4EB2F165667C5u;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        a = mix(a, bytes + i);
        b = mix(b, bytes + i + 8);
        c = mix(c, bytes + i + 16);
        d = mix(d, bytes + i + 24);
    }
    std::uint64_t h = a ^ (b * 3) ^ (c * 5) ^ (d * 7);
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3u;
    h = (h ^ (h >> 32)) * MULTIPLIER;
    return h | 1;
}

// A long text's first block begins with its header, of little-endian words: its length, with
// REVISED set when it is a revision of an earlier long text. A revision's header goes on with
// that text's address, where the span that changed begins in it, how many of its bytes the span
// replaced, and in one word the bytes that replaced them (low half) and how many revisions deep
// the text is (high half). The bytes (of a revision only those that replaced the span) and a
// NUL follow. A long line written back after an edit so costs the edit, not the line.
constexpr int LONG_HEADER = 8;
constexpr int REVISION_HEADER = 40;
constexpr std::uint64_t REVISED = std::uint64_t{1} << 63;
// A revision this many deep is written whole instead: reading one reads every text below it.
constexpr int MAX_REVISION_DEPTH = 8;

struct LongHeader {
    std::int64_t length = -1; // -1: no long text begins there
    bool revised = false;
    DiskAddress base = 0;
    std::int64_t at = 0, replaced = 0, added = 0;
    int depth = 0;
};

// A long text as last read, with when it was last asked for; addr 0 holds nothing.
struct LongTextCopy {
    DiskAddress addr = 0;
    int length = 0;
    std::uint64_t used = 0;
    std::vector<char> text;
};
LongTextCopy long_copies[LONG_TEXT_COPIES];
std::uint64_t long_copy_clock = 0;

void long_copies_drop() {
    for (LongTextCopy& c : long_copies) c = LongTextCopy{};
}

// Drops every cache buffer labelled with one of blocks [first, end): a long text goes there
// straight to the file, and a buffer holding one of those numbers (a fresh one, never
// written: no text lies at or after store_next) must not pass for its blocks.
void blocks_forget(std::int64_t first, std::int64_t end) {
    for (Block& b : blocks) {
        if (b.number < first || b.number >= end) continue;
        hash_unlink(&b);
        b.number = NO_BLOCK;
        b.dirty = false;
        hash_push(&b);
        lru_unlink(&b);
        lru_push_head(&b);
        if (last_block == &b) last_block = nullptr;
    }
}

// Writes a long text's blocks from block first on: its header, its n bytes, a NUL and zeros to
// the end of its last block, put together a few blocks at a time.
void long_text_write(std::int64_t first, const unsigned char* header, int header_size, const char* text, int n) {
    static char out[BLOCKS_PER_WRITE * JBUFSIZ];
    const std::int64_t used = header_size + std::int64_t{n} + 1;
    const std::int64_t total = (used + JBUFSIZ - 1) / JBUFSIZ * JBUFSIZ;
    seek_block(first);
    for (std::int64_t done = 0; done < total;) {
        const std::int64_t chunk = std::min<std::int64_t>(sizeof out, total - done);
        std::memset(out, 0, static_cast<std::size_t>(chunk));
        for (std::int64_t k = 0; k < chunk;) {
            const std::int64_t at = done + k;
            if (at < header_size) {
                out[k++] = static_cast<char>(header[at]);
            } else if (at < header_size + n) {
                const std::int64_t piece = std::min(chunk - k, header_size + n - at);
                std::memcpy(out + k, text + (at - header_size), static_cast<std::size_t>(piece));
                k += piece;
            } else {
                break; // the NUL and the padding are the zeros already there
            }
        }
        for (std::int64_t k = 0; k < chunk;) {
            const long w = fd_write(store_fd, out + k, static_cast<std::size_t>(chunk - k));
            if (w <= 0) transfer_failed("WRITE", static_cast<long>(done + k), w < 0 ? errno : ENOSPC);
            k += w;
        }
        done += chunk;
    }
}

void put_words(unsigned char* out, std::initializer_list<std::uint64_t> words) {
    for (const std::uint64_t w : words)
        for (int i = 0; i < 8; ++i) *out++ = static_cast<unsigned char>(w >> (8 * i));
}

std::uint64_t get_word(const unsigned char* in) {
    std::uint64_t w = 0;
    for (int i = 8; i-- > 0;) w = w << 8 | in[i];
    return w;
}

// Puts a long text down from the next whole block on; gives its address.
DiskAddress long_text_put(const unsigned char* header, int header_size, const char* text, int n) {
    const auto first = static_cast<std::int64_t>((store_next + JBUFSIZ - 1) / JBUFSIZ);
    const std::int64_t end = first + (header_size + std::int64_t{n} + 1 + JBUFSIZ - 1) / JBUFSIZ;
    if (end > REFUSED_BLOCK && !huge_files)
        abort_command_reload("Tmp file too large for line %D bno %D, max is %D.  Get help!",
                             first * JBUFSIZ, REFUSED_BLOCK, REFUSED_BLOCK);
    blocks_forget(first, end);
    long_text_write(first, header, header_size, text, n);
    blocks_in_file = std::max(blocks_in_file, end);
    store_next = static_cast<DiskAddress>(end) * JBUFSIZ;
    long_texts_stored = true;
    return LONG_TEXT | static_cast<DiskAddress>(first) * JBUFSIZ;
}

DiskAddress long_text_store(const char* text, int n) {
    unsigned char header[LONG_HEADER];
    put_words(header, {static_cast<std::uint64_t>(n)});
    return long_text_put(header, LONG_HEADER, text, n);
}

// Reads size bytes at offset of the store file into dst, as a block's read would.
void store_read_at(std::int64_t offset, char* dst, std::int64_t size) {
    if (store_fd < 0 || fd_seek(store_fd, offset) != offset) transfer_failed("READ", -1, errno);
    for (std::int64_t done = 0; done < size;) {
        const long got = fd_read(store_fd, dst + done, static_cast<std::size_t>(size - done));
        if (got <= 0) transfer_failed("READ", static_cast<long>(done), got < 0 ? errno : 0);
        done += got;
    }
}

std::int64_t offset_of(DiskAddress addr) {
    return static_cast<std::int64_t>(addr & ADDR_MASK & ~LONG_TEXT);
}

// The header of the long text at addr, its length -1 when none a long text can have begins
// there. Every long text's blocks hold a revision's header whole.
LongHeader long_header(DiskAddress addr) {
    const std::int64_t offset = offset_of(addr);
    unsigned char bytes[REVISION_HEADER];
    store_read_at(offset, reinterpret_cast<char*>(bytes), REVISION_HEADER);
    LongHeader h;
    const std::uint64_t first = get_word(bytes);
    h.length = static_cast<std::int64_t>(first & ~REVISED);
    h.revised = (first & REVISED) != 0;
    std::int64_t end = offset + LONG_HEADER + h.length + 1;
    if (h.revised) {
        h.base = get_word(bytes + 8) & ADDR_MASK;
        h.at = static_cast<std::int64_t>(get_word(bytes + 16) & 0x7FFFFFFF);
        h.replaced = static_cast<std::int64_t>(get_word(bytes + 24) & 0x7FFFFFFF);
        const std::uint64_t last = get_word(bytes + 32);
        h.added = static_cast<std::int64_t>(last & 0x7FFFFFFF);
        h.depth = static_cast<int>(last >> 32);
        end = offset + REVISION_HEADER + h.added + 1;
        const bool base_fits = is_long_text(h.base) && !is_file_text(h.base) && offset_of(h.base) < offset &&
                               offset_of(h.base) % JBUFSIZ == 0;
        if (!base_fits || h.depth < 1 || h.depth > MAX_REVISION_DEPTH || h.added > h.length) h.length = -1;
    }
    if (h.length <= LINE_MAX || h.length > LONG_LINE_MAX || end > static_cast<std::int64_t>(store_next)) h.length = -1;
    return h;
}

// Drops the least recently asked-for copies, all but the newest, until one of size bytes fits
// LONG_TEXT_COPY_BYTES beside the others; into is the copy about to take it.
void long_copies_make_room(std::size_t size, LongTextCopy& into) {
    auto held = [&into] {
        std::size_t bytes = 0;
        for (const LongTextCopy& c : long_copies) bytes += &c == &into ? 0 : c.text.capacity();
        return bytes;
    };
    while (held() + size > LONG_TEXT_COPY_BYTES) {
        LongTextCopy* oldest = nullptr;
        std::uint64_t newest = 0;
        for (LongTextCopy& c : long_copies) newest = std::max(newest, c.used);
        for (LongTextCopy& c : long_copies)
            if (&c != &into && c.addr != 0 && c.used != newest && (!oldest || c.used < oldest->used)) oldest = &c;
        if (!oldest) return;
        *oldest = LongTextCopy{};
    }
}

const char* long_text_copy(DiskAddress addr, int* length) {
    for (LongTextCopy& c : long_copies) {
        if (c.addr == addr) {
            c.used = ++long_copy_clock;
            if (length) *length = c.length;
            return c.text.data();
        }
    }
    const LongHeader h = long_header(addr);
    if (h.length < 0) transfer_failed("READ", 0, 0); // no long text begins there: the store is damaged
    int base_length = 0;
    const char* base = h.revised ? long_text_copy(h.base, &base_length) : nullptr; // now the newest copy
    if (h.revised && (h.at + h.replaced > base_length || h.length != base_length - h.replaced + h.added))
        transfer_failed("READ", 0, 0);
    LongTextCopy* oldest = &long_copies[0];
    for (LongTextCopy& c : long_copies)
        if (c.used < oldest->used) oldest = &c;
    LongTextCopy& c = *oldest;
    c = LongTextCopy{}; // its memory goes back before a text of another size comes in
    const auto n = static_cast<std::size_t>(h.length);
    long_copies_make_room(n + 1, c);
    c.text.resize(n + 1);
    const std::int64_t offset = offset_of(addr);
    if (h.revised) {
        const auto at = static_cast<std::size_t>(h.at), added = static_cast<std::size_t>(h.added);
        std::memcpy(c.text.data(), base, at);
        store_read_at(offset + REVISION_HEADER, c.text.data() + at, h.added);
        std::memcpy(c.text.data() + at + added, base + at + h.replaced, n - at - added);
    } else {
        store_read_at(offset + LONG_HEADER, c.text.data(), h.length);
    }
    c.text[n] = '\0';
    c.addr = addr;
    c.length = static_cast<int>(n);
    c.used = ++long_copy_clock;
    if (length) *length = c.length;
    return c.text.data();
}

bool is_source_block(std::int64_t number) {
    return number >= 0 && is_file_text(static_cast<DiskAddress>(number) * JBUFSIZ);
}

// Reads block number of a source as its texts: the bytes as visited with every line feed, and
// the carriage return before one, a NUL. Bytes that are no longer as visited (or cannot be
// read) are no text at all: the block is all NULs and its source changed.
void source_block_read(Block* b) {
    const DiskAddress at = static_cast<DiskAddress>(b->number) * JBUFSIZ;
    LineSource& s = line_sources[source_of(at)];
    const std::int64_t offset = static_cast<std::int64_t>(at & SOURCE_OFFSET_MASK);
    const std::size_t index = static_cast<std::size_t>(offset / JBUFSIZ);
    const std::int64_t n = std::clamp<std::int64_t>(s.stamp.size - offset, 0, JBUFSIZ);
    long got = -1;
    if (index < s.sums.size() && s.sums[index] != 0 && fd_seek(s.fd, offset) == offset)
        got = fd_read(s.fd, b->data, static_cast<std::size_t>(n));
    if (got != n || block_checksum(b->data, static_cast<std::size_t>(n)) != s.sums[index]) {
        if (index < s.sums.size()) s.sums[index] = 0;
        s.changed = true;
        std::memset(b->data, 0, JBUFSIZ);
        return;
    }
    std::memset(b->data + n, 0, static_cast<std::size_t>(JBUFSIZ - n));
    for (char* p = b->data; (p = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(b->data + n - p))));) {
        *p = '\0';
        if (p > b->data && p[-1] == '\r') p[-1] = '\0';
        ++p;
    }
}

// Takes the least recently used buffer for block and loads it; every dirty buffer is written
// first, so the relabelling below can no longer fail half-way.
Block* block_load(std::int64_t block) {
    Block* victim = lru_head;
    if (victim->dirty) blocks_sync();
    if (!hash_unlink(victim)) {
        // The cache no longer knows its own blocks: nothing it holds can be trusted. The
        // abort signal takes the crash path, which keeps the store for the recovery program.
        std::fprintf(stderr, "\rBlock %lld missing!\r\n", static_cast<long long>(victim->number));
        std::abort();
    }
    lru_unlink(victim);
    lru_push_tail(victim);
    victim->number = block;
    hash_push(victim);
    if (is_source_block(block)) {
        source_block_read(victim);
    } else if (block < blocks_in_file) {
        try {
            block_read(victim);
        } catch (...) {
            // Stale data must never pass for this block: the buffer holds nothing and goes first.
            hash_unlink(victim);
            victim->number = NO_BLOCK;
            hash_push(victim);
            lru_unlink(victim);
            lru_push_head(victim);
            throw;
        }
    } else {
        blocks_in_file = block + 1;
    }
    return victim;
}

Block* block_find(std::int64_t block) {
    for (Block* b = buckets[bucket_of(block)]; b; b = b->hash_next) {
        if (b->number != block) continue;
        if (b != lru_tail) {
            lru_unlink(b);
            lru_push_tail(b);
        }
        if (block >= blocks_in_file && !is_source_block(block)) blocks_in_file = block + 1;
        return b;
    }
    return nullptr;
}

} // namespace

void line_store_init() {
    line_store_close(false);
    lru_head = lru_tail = nullptr;
    for (Block*& head : buckets)
        head = nullptr;
    for (int i = 0; i < NBUF; ++i) {
        Block* b = &blocks[i];
        b->dirty = false;
        b->data = block_pages[i];
        b->number = NBUF - 1 - i;
        lru_push_head(b);
        hash_push(b);
    }
    blocks[NBUF - 1].data[0] = '\0'; // address 0: the empty text no store ever hands out
    last_block = nullptr;
    blocks_in_file = 0;
    store_next = 1;
    long_texts_stored = false;
    long_copies_drop();
    room = 0;
    store_file_pending = true;
    if (debug_enabled_flag()) {
        debug_log("MAX_BLOCKS=%D\n", MAX_BLOCKS);
        debug_log("CHNK_CHARS=%D\n", CHNK_CHARS);
        debug_log("BLK_CHNKS=%D\n", BLK_CHNKS);
    }
}

char* block_lookup(DiskAddress addr, bool will_write) {
    addr &= ADDR_MASK;
    const int offset = static_cast<int>(addr % JBUFSIZ);
    const auto block = static_cast<std::int64_t>(addr / JBUFSIZ);
    // Block numbers of 16 bits are the classic store's 2 GiB; huge-files lifts that bound to
    // what the file system allows, which then refuses a write with an error of its own.
    if (block >= REFUSED_BLOCK && !huge_files && !is_file_text(addr))
        abort_command_reload("Tmp file too large for line %D bno %D, max is %D.  Get help!",
                             static_cast<std::int64_t>(addr), REFUSED_BLOCK, REFUSED_BLOCK);
    room = JBUFSIZ - offset;
    Block* b = last_block;
    if (!b || b->number != block) {
        b = block_find(block);
        if (!b) b = block_load(block);
        last_block = b;
    }
    if (will_write) b->dirty = true;
    return b->data + offset;
}

DiskAddress line_store(const char* text) {
    return line_store_n(text, static_cast<int>(std::strcspn(text, "\n")));
}

DiskAddress line_store_n(const char* text, int n) {
    if (n > LINE_MAX) return long_text_store(text, n);
    char* at = block_lookup(store_next, true);
    if (room < n + 1) {
        store_next = (store_next & ~DiskAddress{0x7FFF}) + JBUFSIZ;
        at = block_lookup(store_next, true);
    }
    std::memcpy(at, text, n);
    at[n] = '\0';
    const DiskAddress addr = store_next;
    store_next += n + 1;
    return addr;
}

DiskAddress line_store_revision(DiskAddress base, int base_length, const char* text, int n, int from, int tail) {
    base &= ADDR_MASK;
    const int added = n - from - tail;
    // A revision that changes much of its text would only make reading it dearer.
    if (n <= LINE_MAX || !is_long_text(base) || added > n / 4) return line_store_n(text, n);
    const LongHeader b = long_header(base);
    if (b.length != base_length || b.depth >= MAX_REVISION_DEPTH) return line_store_n(text, n);
    unsigned char header[REVISION_HEADER];
    put_words(header, {static_cast<std::uint64_t>(n) | REVISED, base, static_cast<std::uint64_t>(from),
                       static_cast<std::uint64_t>(base_length - from - tail),
                       static_cast<std::uint64_t>(added) | static_cast<std::uint64_t>(b.depth + 1) << 32});
    return long_text_put(header, REVISION_HEADER, text + from, added);
}

char* line_fetch(DiskAddress addr, char* buf) {
    int n;
    const char* text = stored_text(addr, &n);
    n = std::min(n, LINE_MAX);
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    last_copy_length = n;
    return buf;
}

const char* stored_text(DiskAddress addr, int* length) {
    addr &= ADDR_MASK;
    if (is_long_text(addr)) return long_text_copy(addr, length);
    const char* text = block_lookup(addr, false);
    if (length) *length = static_cast<int>(strnlen(text, room));
    return text;
}

const char* long_text_fault(DiskAddress addr) {
    addr &= ADDR_MASK;
    if (is_file_text(addr) || (addr & ~LONG_TEXT) % JBUFSIZ != 0) return "a long text does not begin a block";
    if ((addr & ~LONG_TEXT) >= store_next) return "a long text lies outside the store";
    const LongHeader h = long_header(addr);
    if (h.length < 0) return "a long text's length runs past the store or fits a block";
    if (!h.revised) return nullptr;
    if (const char* fault = long_text_fault(h.base)) return fault;
    const LongHeader b = long_header(h.base);
    if (h.at + h.replaced > b.length || h.length != b.length - h.replaced + h.added || h.depth != b.depth + 1)
        return "a revision of a long text does not fit the text it revises";
    return nullptr;
}

// Dirty blocks go out in order of their numbers, a run of neighbours together: filling the
// store (reading a file) leaves the whole cache dirty and consecutive.
void blocks_sync() {
    Block* dirty[NBUF];
    int count = 0;
    for (Block* b = lru_head; b; b = b->lru_next)
        if (b->dirty) dirty[count++] = b;
    std::sort(dirty, dirty + count, [](const Block* a, const Block* b) { return a->number < b->number; });
    for (int start = 0; start < count;) {
        int end = start + 1;
        while (end < count && dirty[end]->number == dirty[end - 1]->number + 1) ++end;
        blocks_write(dirty + start, end - start);
        start = end;
    }
}

bool address_in_use(DiskAddress addr) {
    addr &= ADDR_MASK;
    if (is_long_text(addr)) return !is_file_text(addr) && (addr & ~LONG_TEXT) < store_next;
    if (!is_file_text(addr)) return addr < store_next;
    const int source = source_of(addr);
    return source < line_source_count &&
           static_cast<std::int64_t>(addr & SOURCE_OFFSET_MASK) < line_sources[source].stamp.size;
}

int line_source_open(const char* path, const FileStamp& visited) {
    if (line_source_count == MAX_SOURCES || visited.size <= 0) return -1;
    UniqueFd fd(open_regular_for_reading(path)); // never waits on what took the file's place
    if (fd.fd < 0) return -1;
    const FileStatus now = descriptor_status(fd.fd);
    if (now.kind != FileKind::regular || !(now.stamp == visited)) return -1; // not the file read
    LineSource& s = line_sources[line_source_count];
    s.path = copy_string(path);
    s.fd = fd.release();
    s.stamp = visited;
    s.sums.assign(static_cast<std::size_t>((visited.size + JBUFSIZ - 1) / JBUFSIZ), 0);
    s.changed = s.rescued = false;
    return line_source_count++;
}

void line_source_note_block(int source, std::int64_t block, const char* bytes, std::size_t n) {
    std::vector<std::uint64_t>& sums = line_sources[source].sums;
    if (block >= 0 && static_cast<std::size_t>(block) < sums.size()) sums[static_cast<std::size_t>(block)] = block_checksum(bytes, n);
}

DiskAddress line_source_address(int source, std::int64_t offset) {
    const std::vector<std::uint64_t>& sums = line_sources[source].sums;
    const auto index = static_cast<std::size_t>(offset / JBUFSIZ);
    if (index >= sums.size() || sums[index] == 0) return 0;
    return FILE_TEXT | DiskAddress(source) << SOURCE_SHIFT | static_cast<DiskAddress>(offset);
}

int line_sources_check(bool look_at_files) {
    for (int i = 0; i < line_source_count; ++i) {
        LineSource& s = line_sources[i];
        if (s.rescued) continue;
        if (!s.changed && look_at_files) {
            const FileStamp now = descriptor_status(s.fd).stamp;
            s.changed = now.size != s.stamp.size || now.seconds != s.stamp.seconds ||
                        now.nanoseconds != s.stamp.nanoseconds;
        }
        if (s.changed) return i;
    }
    return -1;
}

std::span<Line* const> (*kept_chains_hook)() = nullptr;

long line_source_rescue(int source) {
    static char text[LINEBUF_SIZE];
    LineSource& s = line_sources[source];
    s.changed = true;
    long lost = 0;
    // Gives every line of the chain from first that reads from source its text in the store.
    auto rescue_chain = [&](Line* first, const Buffer* b) {
        for (Line* l = first; l; l = line_next(l)) {
            if (!is_file_text(l->addr) || source_of(l->addr) != source) continue;
            const DiskAddress kept = l->addr & ADDR_CHANGED;
            if (b && b == current_buffer && l == b->point_line) {
                l->addr = line_store(linebuf) | kept; // linebuf holds its text, edited or not
                continue;
            }
            line_fetch(l->addr, text);
            const auto index = static_cast<std::size_t>((l->addr & SOURCE_OFFSET_MASK) / JBUFSIZ);
            if (s.sums[index] == 0) {
                ++lost;
                text[0] = '\0';
            }
            l->addr = line_store(text) | ADDR_CHANGED;
        }
    };
    for (Buffer* b = buffer_list; b; b = b->next) rescue_chain(b->first, b);
    if (kept_chains_hook)
        for (Line* chain : kept_chains_hook()) rescue_chain(chain, nullptr);
    s.rescued = true;
    if (line_change_hook) line_change_hook(LineChange::anything, nullptr, nullptr, nullptr); // new addresses
    return lost;
}

void line_sources_rescue_file(const FileStamp& file) {
    for (int i = 0; i < line_source_count; ++i) {
        const LineSource& s = line_sources[i];
        if (!s.rescued && s.stamp.device == file.device && s.stamp.inode == file.inode) line_source_rescue(i);
    }
}

void line_sources_close() {
    for (int i = 0; i < line_source_count; ++i) {
        LineSource& s = line_sources[i];
        if (s.fd >= 0) fd_close(s.fd);
        std::free(s.path);
        s = LineSource{};
    }
    line_source_count = 0;
}

void line_store_close(bool keep) {
    line_sources_close();
    if (store_fd >= 0) fd_close(store_fd);
    store_fd = -1;
    if (store_path && !keep) remove_file(store_path);
    std::free(store_path);
    store_path = nullptr;
    store_file_pending = true;
    reserved_blocks = 0;
    long_copies_drop();
}
