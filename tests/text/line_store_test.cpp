// The line store: where texts are put, when the temporary file comes into being, what an
// eviction writes, and how a failing file leaves the cache (consistent, never stale).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "store_fixture.h"

using namespace store_fixture;

namespace {

std::string fetch(DiskAddress a) {
    static char buf[LINEBUF_SIZE];
    return line_fetch(a, buf);
}

long file_size() {
    struct stat st;
    return store_path && stat(store_path, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Stores texts of 999 characters and a NUL (32 per block, 768 bytes skipped at each block's
// end) until the store reaches the given block; gives their addresses.
std::vector<DiskAddress> fill_blocks(int blocks, char letter = 'a') {
    std::vector<DiskAddress> addrs;
    const std::string text(999, letter);
    while (static_cast<int>(store_next / JBUFSIZ) < blocks)
        addrs.push_back(line_store(text.c_str()));
    return addrs;
}

TEST(LineStore, AddressesAreNewEachTimeAndStartAtOne) {
    in_fresh_store([] {
        EXPECT_EQ(current_buffer->first->addr, 1u); // the empty line of "Main" came first
        const DiskAddress first = line_store("alpha");
        EXPECT_EQ(first, 2u);
        const DiskAddress again = line_store("alpha");
        EXPECT_NE(again, first);
        EXPECT_EQ(fetch(again), "alpha");
        const DiskAddress cut = line_store("one\ntwo");
        EXPECT_EQ(fetch(cut), "one");
        EXPECT_EQ(last_copy_length, 3);
        EXPECT_EQ(store_next, cut + 4);
        EXPECT_EQ(fetch(cut | ADDR_CHANGED), "one"); // the repaint bit is no part of the address
    });
}

TEST(LineStore, TextThatDoesNotFitStartsTheNextBlock) {
    in_fresh_store([] {
        const DiskAddress small = line_store("x");
        const std::string longest(LINE_MAX, 'L');
        const DiskAddress big = line_store(longest.c_str());
        EXPECT_EQ(big, static_cast<DiskAddress>(JBUFSIZ));
        EXPECT_EQ(fetch(big), longest);
        EXPECT_EQ(fetch(small), "x");
        // 32767 characters and the NUL fill block 1 exactly.
        EXPECT_EQ(line_store("next"), static_cast<DiskAddress>(2 * JBUFSIZ));
    });
}

std::string stored(DiskAddress a) {
    int n = -1;
    const char* text = stored_text(a, &n);
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(text));
    return {text, static_cast<std::size_t>(n)};
}

// A text of n bytes that differs at every place: a byte lost or moved shows.
std::string varied(std::size_t n, unsigned seed) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (i * 7 + seed + i / 251) % 90);
    return s;
}

// Texts longer than a block, and than the whole cache, begin blocks of their own and come
// back byte for byte; they go around the cache, whose dirty blocks of ordinary texts stay
// there unwritten.
TEST(LineStore, LongTextsSpanBlocksAroundTheCache) {
    in_fresh_store([] {
        const std::vector<DiskAddress> before = fill_blocks(3); // the last text begins block 3
        const std::string block_and_more = varied(JBUFSIZ + 100, 1);
        const std::string past_the_cache = varied(static_cast<std::size_t>(NBUF + 5) * JBUFSIZ, 2);
        const DiskAddress a = line_store(block_and_more.c_str());
        EXPECT_EQ(a, LONG_TEXT | 4 * JBUFSIZ);
        EXPECT_EQ(store_next, 6u * JBUFSIZ); // its length, bytes and NUL end in block 5
        const DiskAddress b = line_store_n(past_the_cache.c_str(), static_cast<int>(past_the_cache.size()));
        EXPECT_EQ(b, LONG_TEXT | 6 * JBUFSIZ);
        const DiskAddress after = line_store("after");
        EXPECT_EQ(after, store_next - 6);
        EXPECT_EQ(after % JBUFSIZ, 0u);
        EXPECT_TRUE(long_texts_stored);
        EXPECT_EQ(stored(b | ADDR_CHANGED), past_the_cache);
        EXPECT_EQ(stored(a), block_and_more);
        EXPECT_EQ(fetch(b), past_the_cache.substr(0, LINE_MAX)); // a fixed buffer gets what fits
        EXPECT_EQ(last_copy_length, LINE_MAX);
        EXPECT_EQ(fetch(after), "after");
        EXPECT_EQ(fetch(before.front()), std::string(999, 'a'));
        // The first block never left the cache: the file still has a hole there.
        char head[8] = "x";
        EXPECT_EQ(pread(store_fd, head, sizeof head, 0), static_cast<ssize_t>(sizeof head));
        EXPECT_EQ(std::string(head, sizeof head), std::string(sizeof head, '\0'));
        for (const DiskAddress x : {a, b}) {
            EXPECT_TRUE(address_in_use(x));
            EXPECT_EQ(long_text_fault(x), nullptr);
        }
        EXPECT_FALSE(address_in_use(LONG_TEXT | store_next));
        EXPECT_STREQ(long_text_fault(a + 1), "a long text does not begin a block");
        EXPECT_STREQ(long_text_fault(LONG_TEXT | 5 * JBUFSIZ), "a long text's length runs past the store or fits a block");
        line_store_init();
        EXPECT_FALSE(long_texts_stored);
    });
}

// A long text written back after an edit is a revision of the text it was: the span that
// changed, in a block of its own, with the rest read from the earlier text; revisions of
// revisions go a few deep, and one that changes much of the text is written whole.
TEST(LineStore, RevisionsOfALongTextStoreWhatChanged) {
    in_fresh_store([] {
        std::string text = varied(100000, 5);
        DiskAddress addr = line_store(text.c_str());
        std::vector<std::size_t> growth;
        for (int k = 0; k < 10; ++k) {
            const std::string before = text;
            text.replace(static_cast<std::size_t>(1000 * k + 10), 3, "<edit " + std::to_string(k) + ">");
            const int from = 1000 * k + 10;
            const int tail = static_cast<int>(before.size()) - from - 3;
            const DiskAddress was = store_next;
            addr = line_store_revision(addr, static_cast<int>(before.size()), text.c_str(),
                                       static_cast<int>(text.size()), from, tail);
            growth.push_back(static_cast<std::size_t>(store_next - was));
            ASSERT_EQ(stored(addr), text) << k;
            EXPECT_EQ(long_text_fault(addr), nullptr) << k;
        }
        for (int k = 0; k < 8; ++k) EXPECT_LE(growth[static_cast<std::size_t>(k)], 2u * JBUFSIZ) << k;
        EXPECT_GT(growth[8], text.size()); // the ninth deep is written whole, and starts again
        EXPECT_LE(growth[9], 2u * JBUFSIZ);
        // A change of most of the text, or of a short one, is stored whole.
        const std::string most = varied(100000, 6);
        const DiskAddress was = store_next;
        EXPECT_EQ(stored(line_store_revision(addr, static_cast<int>(text.size()), most.c_str(), 100000, 0, 0)), most);
        EXPECT_GT(store_next - was, 100000u);
        EXPECT_EQ(stored(line_store_revision(addr, static_cast<int>(text.size()), "short", 5, 0, 0)), "short");
    });
}

// Without huge-files a long text that would reach block 65535 is refused like any text, and
// the store is as it was.
TEST(LineStore, LongTextPastTheClassicStoreIsRefused) {
    in_fresh_store([] {
        huge_files = 0;
        store_next = DiskAddress{65534} * JBUFSIZ;
        const std::string text(JBUFSIZ, 'w');
        UnwindLevel level{};
        EXPECT_EQ(unwind_message([&] { line_store(text.c_str()); }, &level),
                  "Tmp file too large for line " + std::to_string(DiskAddress{65534} * JBUFSIZ) +
                      " bno 65535, max is 65535.  Get help!");
        EXPECT_EQ(level, UnwindLevel::reload);
        EXPECT_EQ(store_next, DiskAddress{65534} * JBUFSIZ);
    });
}

// Random edits of a buffer of short and long lines, through linebuf as the commands make them:
// every line's stored text stays what a plain model says, and every address passes the checks.
TEST(LineStore, RandomEditsOfLongAndShortLinesKeepEveryText) {
    in_fresh_store([] {
        std::vector<std::string> model = {"", varied(40000, 3), "short", varied(70000, 4)};
        set_text({model[0].c_str(), model[1].c_str(), model[2].c_str(), model[3].c_str()});
        unsigned r = 12345;
        auto next = [&](unsigned n) { return (r = r * 1103515245u + 12345u) / 65536 % n; };
        for (int step = 0; step < 300; ++step) {
            const int i = static_cast<int>(next(static_cast<unsigned>(model.size())));
            std::string& text = model[static_cast<std::size_t>(i)];
            move_to(line_n(i + 1), 0);
            ASSERT_EQ(std::string(linebuf), text) << step;
            const int at = static_cast<int>(next(static_cast<unsigned>(text.size()) + 1));
            switch (next(4)) {
            case 0: { // a run typed, sometimes enough to cross a block
                const int n = next(5) == 0 ? 20000 + static_cast<int>(next(20000)) : 1 + static_cast<int>(next(30));
                chars_insert('a' + step % 26, linebuf, at, n, 0);
                text.insert(static_cast<std::size_t>(at), static_cast<std::size_t>(n), static_cast<char>('a' + step % 26));
                break;
            }
            case 1: // cut short
                linebuf[at] = '\0';
                text.resize(static_cast<std::size_t>(at));
                break;
            case 2: { // a new line after this one
                const std::string fresh = next(3) == 0 ? varied(33000 + next(9000), step) : "new";
                line_insert_after(current_buffer, line_n(i + 1))->addr = line_store(fresh.c_str());
                model.insert(model.begin() + i + 1, fresh);
                break;
            }
            default: // left as it is
                break;
            }
            mark_modified();
            linebuf_flush();
        }
        move_to(line_n(1), 0);
        int k = 0;
        for (Line* l = current_buffer->first; l; l = line_next(l), ++k) {
            ASSERT_LT(k, static_cast<int>(model.size()));
            EXPECT_TRUE(address_in_use(l->addr)) << k;
            if (is_long_text(l->addr)) {
                EXPECT_EQ(long_text_fault(l->addr), nullptr) << k;
            }
            EXPECT_EQ(line_length(l), static_cast<int>(model[static_cast<std::size_t>(k)].size())) << k;
            EXPECT_EQ(std::string(line_text(l)), model[static_cast<std::size_t>(k)]) << k;
        }
        EXPECT_EQ(k, static_cast<int>(model.size()));
    });
}

TEST(LineStore, NoFileWhileAllFitsThenAllDirtyBlocksWrittenTogether) {
    in_fresh_store([] {
        const std::vector<DiskAddress> addrs = fill_blocks(NBUF - 1);
        line_store("last text of block 63");
        EXPECT_TRUE(store_file_pending);
        EXPECT_EQ(file_size(), -1);
        // Block 64 evicts block 0, which is dirty: every one of the 64 dirty blocks is written.
        fill_blocks(NBUF + 1, 'b');
        EXPECT_FALSE(store_file_pending);
        EXPECT_EQ(file_size(), static_cast<long>(NBUF) * JBUFSIZ);
        EXPECT_EQ(fetch(addrs.front()), std::string(999, 'a')); // read back from the file
        EXPECT_EQ(fetch(addrs.back()), std::string(999, 'a'));
        struct stat st;
        ASSERT_EQ(stat(store_path, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(std::string(base_name(store_path)).substr(0, 2), "tv");
    });
}

// With huge-files off the store keeps 16-bit block numbers: block 65535 and beyond are refused.
TEST(LineStore, BlockNumber65535IsRefusedWithoutHugeFiles) {
    in_fresh_store([] {
        huge_files = 0;
        for (const DiskAddress addr : {(DiskAddress{65535} << 15) | 12, DiskAddress{70000} << 15}) {
            UnwindLevel level{};
            EXPECT_EQ(unwind_message([&] { block_lookup(addr, false); }, &level),
                      "Tmp file too large for line " + std::to_string(addr) +
                          " bno 65535, max is 65535.  Get help!");
            EXPECT_EQ(level, UnwindLevel::reload);
        }
        huge_files = 1;
        EXPECT_EQ(unwind_message([] { block_lookup(DiskAddress{65535} << 15, false); }), "");
    });
}

// Addresses past 4 GiB: the store is made to begin there (the file stays sparse), its blocks
// are evicted to the file and read back, and the texts before and after come back whole.
TEST(LineStore, AddressesBeyondFourGiBGoToTheFileAndBack) {
    in_fresh_store([] {
        const DiskAddress low = line_store("below the wall");
        store_next = (DiskAddress{5} << 32) + JBUFSIZ - 3; // the next text cannot fit here
        const DiskAddress far = line_store("beyond four GiB");
        EXPECT_EQ(far, (DiskAddress{5} << 32) + JBUFSIZ);
        const std::int64_t far_block = static_cast<std::int64_t>(far / JBUFSIZ);
        const std::vector<DiskAddress> after = fill_blocks(static_cast<int>(far_block + NBUF + 1));
        EXPECT_GT(file_size(), static_cast<long>(far + JBUFSIZ)); // written out at its offset
        EXPECT_EQ(fetch(far | ADDR_CHANGED), "beyond four GiB");
        EXPECT_EQ(fetch(low), "below the wall");
        EXPECT_EQ(fetch(after.front()), std::string(999, 'a'));
        EXPECT_EQ(fetch(after.back()), std::string(999, 'a'));
    });
}

// The store's descriptor is swapped behind its back: closed (mode -1) or the same file opened
// with another mode; the destructor puts the original back.
struct SwappedDescriptor {
    int saved;
    explicit SwappedDescriptor(int mode) : saved(dup(store_fd)) {
        close(store_fd);
        if (mode >= 0) dup2(open(store_path, mode), store_fd);
    }
    ~SwappedDescriptor() {
        dup2(saved, store_fd);
        close(saved);
    }
};

const std::string dangerous = ": to continue editing would be dangerous]";

TEST(LineStore, FailedTransfersUnwindWithReloadAndLoseNothing) {
    in_fresh_store([] {
        const std::vector<DiskAddress> addrs = fill_blocks(NBUF + 1); // the file exists now
        const std::vector<DiskAddress> more = fill_blocks(NBUF + 3, 'c');
        // The next dirty eviction comes at block 128; every attempt must fail the same way.
        struct Case {
            int mode;
            std::string message;
        };
        for (const Case& c :
             {Case{-1, "[Tmp file seek error to " + std::to_string(64L * JBUFSIZ) +
                           ": 9 Bad file descriptor; to continue editing would be dangerous]"},
              Case{O_RDONLY, "[Tmp file WRITE error got -1: 9 Bad file descriptor" + dangerous}}) {
            SwappedDescriptor swapped(c.mode);
            UnwindLevel level{};
            EXPECT_EQ(unwind_message([] { fill_blocks(2 * NBUF + 2, 'd'); }, &level), c.message);
            EXPECT_EQ(level, UnwindLevel::reload);
        }
        for (DiskAddress a : {addrs.front(), addrs.back(), more.front(), more.back()})
            EXPECT_EQ(fetch(a)[0], a < more.front() ? 'a' : 'c');
        fill_blocks(2 * NBUF + 2, 'e');
        EXPECT_EQ(fetch(addrs[40]), std::string(999, 'a'));
        EXPECT_EQ(fetch(more.back()), std::string(999, 'c'));
    });
}

TEST(LineStore, FailedReadNeverLeavesStaleTextBehind) {
    in_fresh_store([] {
        const std::vector<DiskAddress> first = fill_blocks(1, 'a');
        fill_blocks(NBUF + 2, 'b'); // blocks 0 and 1 are evicted; block 0 is in the file only
        blocks_sync();
        {
            SwappedDescriptor swapped(O_WRONLY);
            EXPECT_EQ(unwind_message([&] { fetch(first.front()); }),
                      "[Tmp file READ error got -1: 9 Bad file descriptor" + dangerous);
        }
        EXPECT_EQ(fetch(first.front()), std::string(999, 'a'));
        {
            // A short read (the file cut behind the store's back) has no error number.
            SwappedDescriptor swapped(O_RDWR);
            ASSERT_EQ(ftruncate(store_fd, JBUFSIZ), 0);
            EXPECT_EQ(unwind_message([&] { fetch(DiskAddress{JBUFSIZ}); }),
                      "[Tmp file READ error got 0: 0 " + dangerous);
        }
    });
}

// The file exists (block 64 evicted block 0) and blocks 64 to 127 are dirty in the cache.
void fill_to_block_127() {
    fill_blocks(NBUF + 1);
    fill_blocks(2 * NBUF - 1, 'f');
}

// Fills block 127: the next text needs block 128, whose eviction (of dirty block 64) writes
// every dirty block.
void fill_block_127() {
    const std::string rest(JBUFSIZ - store_next % JBUFSIZ - 1, 'r');
    line_store(rest.c_str());
}

std::string failed_write_back() {
    UnwindLevel level{};
    const std::string message = unwind_message([] { move_to(line_n(2), 0); }, &level);
    EXPECT_EQ(message.rfind("[Tmp file WRITE error", 0), 0u) << message;
    EXPECT_EQ(level, UnwindLevel::reload);
    linebuf_reload(); // what the command loop does after such an unwind
    return linebuf;
}

TEST(LineStore, EditThatCannotBeStoredLeavesTheBufferAsStored) {
    in_fresh_store([] {
        fill_to_block_127();
        set_text({"kept", "other"});
        fill_block_127();
        move_to(line_n(1), 4);
        std::strcpy(linebuf, "changed");
        mark_modified();
        {
            SwappedDescriptor swapped(O_RDONLY);
            EXPECT_EQ(failed_write_back(), "kept");
        }
        EXPECT_EQ(current_buffer->point_line, line_n(1));
        EXPECT_EQ(current_buffer->point_char, 4);
        EXPECT_FALSE(linebuf_dirty);
        std::strcpy(linebuf, "edited later");
        mark_modified();
        move_to(line_n(2), 0);
        EXPECT_STREQ(line_text(line_n(1)), "edited later");
        EXPECT_STREQ(linebuf, "other");
    });
}

TEST(LineStore, PointLineThatCannotBeReadKeepsItsEdit) {
    in_fresh_store([] {
        set_text({"old", "other"}); // in block 0, which only the file will hold
        fill_to_block_127();
        fill_block_127();
        std::strcpy(linebuf, "unsaved");
        mark_modified();
        {
            SwappedDescriptor swapped(O_RDONLY);
            EXPECT_EQ(failed_write_back(), "unsaved"); // reading block 0 fails as well
            EXPECT_TRUE(linebuf_dirty);
        }
        move_to(line_n(2), 0);
        EXPECT_STREQ(line_text(line_n(1)), "unsaved");
    });
}

TEST(LineStore, MissingTemporaryDirectorySaysCannotCreate) {
    in_fresh_store([] {
        const std::string missing = temp_dir + "/gone";
        copystr_checked(tmp_file_pathname, missing.c_str(), sizeof tmp_file_pathname);
        UnwindLevel level{};
        const std::string message = unwind_message([] { fill_blocks(NBUF + 1); }, &level);
        EXPECT_EQ(message.rfind("cannot create \"" + missing + "/tv", 0), 0u) << message;
        EXPECT_NE(message.find("\" for editing: No such file or directory (2)"), std::string::npos)
            << message;
        EXPECT_EQ(level, UnwindLevel::abort);
        copystr_checked(tmp_file_pathname, temp_dir.c_str(), sizeof tmp_file_pathname);
        const std::vector<DiskAddress> addrs = fill_blocks(NBUF + 2, 'q');
        EXPECT_EQ(fetch(addrs.back()), std::string(999, 'q'));
        EXPECT_FALSE(store_file_pending);
    });
}

TEST(LineStore, CloseDeletesTheFileUnlessKept) {
    in_fresh_store([] {
        fill_blocks(NBUF + 1);
        const std::string path = store_path;
        line_store_close(true);
        EXPECT_EQ(access(path.c_str(), F_OK), 0);
        unlink(path.c_str());
        line_store_init();
        fill_blocks(NBUF + 1);
        const std::string second = store_path;
        line_store_close(false);
        EXPECT_NE(access(second.c_str(), F_OK), 0);
        line_store_init();
    });
}

TEST(PathJoin, JoinsWithOneSlashAndCutsToTheCapacity) {
    struct Case {
        const char* dir;
        const char* name;
        const char* joined;
    };
    for (const Case& c :
         {Case{"/var/tmp", "tvX", "/var/tmp/tvX"}, Case{"/var/tmp/", "tvX", "/var/tmp/tvX"},
          Case{"c:\\tmp\\", "tvX", "c:\\tmp\\tvX"}, Case{"", "tvX", "/tvX"}}) {
        char out[PATH_SIZE];
        path_join(out, sizeof out, c.dir, c.name);
        EXPECT_STREQ(out, c.joined) << c.dir;
    }
    char small[6];
    path_join(small, sizeof small, "/dir", "name");
    EXPECT_STREQ(small, "/dir/");
}

} // namespace
