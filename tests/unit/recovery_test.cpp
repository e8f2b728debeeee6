// The recovery file's layout and its checked reader: a well-formed file reads back exactly, and
// every kind of damage a crash, a full disk or a hostile user can cause is refused, never read
// past. A short mutation run makes sure no input at all can crash the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/recovery_format.h"

namespace rf = recovery_format;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct BufferSpec {
    const char* name;
    const char* file;
    std::vector<std::uint64_t> addresses;
    std::uint32_t point_line = 0;
    std::uint32_t point_char = 0;
};

Bytes build(const std::vector<BufferSpec>& buffers, std::uint64_t store_next, const char* store = "tvAbCdEf",
            const rf::Layout& layout = rf::CLASSIC) {
    Bytes out(layout.header_size);
    rf::Header h;
    h.version = layout.version;
    h.pid = 4242;
    h.time = 1700000000;
    h.buffer_count = static_cast<std::uint32_t>(buffers.size());
    h.store_next = store_next;
    std::strncpy(h.store_name, store, sizeof h.store_name - 1);
    rf::encode_header(h, out.data());
    for (const BufferSpec& b : buffers) {
        rf::Record r;
        std::strncpy(r.buffer_name, b.name, sizeof r.buffer_name - 1);
        std::strncpy(r.file_name, b.file, sizeof r.file_name - 1);
        r.line_count = b.addresses.size();
        r.point_line = b.point_line;
        r.point_char = b.point_char;
        const std::size_t at = out.size();
        out.resize(at + layout.record_size);
        rf::encode_record(r, layout, out.data() + at);
    }
    for (const BufferSpec& b : buffers)
        for (std::uint64_t a : b.addresses) {
            const std::size_t at = out.size();
            out.resize(at + layout.word_size);
            rf::put_field(out.data() + at, a, layout.word_size);
        }
    return out;
}

// A line-store image with "one", "two" and "three" stored from address 1.
Bytes store_image() {
    Bytes s(rf::BLOCK_SIZE, 0);
    // The 14 bytes include the literal's closing zero: "one" is at 1, "two" at 5, "three" at 9 and
    // the last zero at 14. That makes 15 the first free address, which the damage tests pass as
    // store_next.
    std::memcpy(s.data() + 1, "one\0two\0three", 14);
    return s;
}

} // namespace

TEST(RecoveryFormat, HeaderAndRecordBytesAreLittleEndianAtTheirOffsets) {
    const Bytes f = build({{"a.c", "/x/a.c", {1, 5}, 1, 2}}, 20);
    ASSERT_EQ(f.size(), rf::HEADER_SIZE + rf::RECORD_SIZE + 2 * 4);
    // The signature word 0x54284420 is stored low byte first.
    EXPECT_EQ((Bytes{f.begin(), f.begin() + 4}), (Bytes{0x20, 0x44, 0x28, 0x54}));
    EXPECT_EQ(rf::get_word(&f[4]), 0u);
    EXPECT_EQ(rf::get_word(&f[8]), 4242u);
    EXPECT_EQ(rf::get_word(&f[16]), 1u);
    EXPECT_EQ(rf::get_word(&f[20]), 20u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&f[24]), "tvAbCdEf");
    const std::uint8_t* r = &f[rf::HEADER_SIZE];
    EXPECT_STREQ(reinterpret_cast<const char*>(r), "a.c");
    EXPECT_STREQ(reinterpret_cast<const char*>(r + 256), "/x/a.c");
    EXPECT_EQ(rf::get_word(r + 512), 2u);
    EXPECT_EQ(rf::get_word(r + 516), 1u);
    EXPECT_EQ(rf::get_word(r + 520), 2u);
    // The addresses follow the record directly: two 256-byte names and three words make 524 bytes.
    EXPECT_EQ(rf::get_word(r + 524), 1u);
    EXPECT_EQ(rf::get_word(r + 528), 5u);
}

TEST(RecoveryFormat, ReadsBackBuffersAndTheirText) {
    // Bit 31 is the repaint flag and is not part of the address; stale bytes after the data
    // (from an earlier, longer refresh) are ignored.
    Bytes f = build({{"a", "/a", {1, 5 | 0x80000000u}}, {"Main", "", {9}}}, 15);
    f.insert(f.end(), 100, 0xEE);
    rf::Contents c;
    std::string error;
    ASSERT_TRUE(rf::parse(f, c, error)) << error;
    ASSERT_EQ(c.buffers.size(), 2u);
    EXPECT_STREQ(c.buffers[1].record.buffer_name, "Main");
    EXPECT_STREQ(c.buffers[1].record.file_name, "");
    EXPECT_EQ(c.buffers[0].addresses, (std::vector<std::uint64_t>{1, 5}));
    const Bytes store = store_image();
    std::string text;
    ASSERT_TRUE(rf::fetch_text(store, c.buffers[1].addresses[0], text, error)) << error;
    EXPECT_EQ(text, "three");
}

// The wide layout: version 2 after the signature, 64-bit store_next, counts, point and
// addresses, so a store beyond 4 GiB is described exactly; its repaint flag is bit 63.
TEST(RecoveryFormat, WideLayoutHoldsAddressesBeyondFourGiB) {
    const std::uint64_t far = (std::uint64_t{5} << 32) + 7;
    const Bytes f = build({{"big.log", "/x/big.log", {1, far | (std::uint64_t{1} << 63)}, 1, 3}}, far + 10,
                          "tvAbCdEf", rf::WIDE);
    ASSERT_EQ(f.size(), 296u + 536 + 2 * 8);
    EXPECT_EQ(rf::get_word(&f[4]), 2u);
    EXPECT_EQ(rf::get_field(&f[24], 8), far + 10);
    EXPECT_STREQ(reinterpret_cast<const char*>(&f[32]), "tvAbCdEf");
    EXPECT_EQ(rf::get_field(&f[296 + 512], 8), 2u);
    EXPECT_EQ(rf::get_field(&f[296 + 536 + 8], 8), far | (std::uint64_t{1} << 63));
    rf::Contents c;
    std::string error;
    ASSERT_TRUE(rf::parse(f, c, error)) << error;
    EXPECT_EQ(c.header.version, rf::VERSION_WIDE);
    EXPECT_EQ(c.header.store_next, far + 10);
    ASSERT_EQ(c.buffers.size(), 1u);
    EXPECT_EQ(c.buffers[0].addresses, (std::vector<std::uint64_t>{1, far}));
    EXPECT_EQ(c.buffers[0].record.point_line, 1u);
    EXPECT_EQ(c.buffers[0].record.point_char, 3u);
    // The wide file cut anywhere inside its data is refused, as the classic one is.
    for (std::size_t cut : {std::size_t{281}, std::size_t{296 + 100}, f.size() - 1})
        EXPECT_FALSE(rf::parse(Bytes(f.begin(), f.begin() + static_cast<long>(cut)), c, error)) << cut;
}

// A wide file with a source and a log: one buffer of three lines (a store text, a store text
// with its repaint flag, a text in the source), then a change that replaces line 1 by two lines.
Bytes wide_with_log(std::uint64_t source_offset = 40, std::uint64_t first = 1, std::uint32_t buffer = 0) {
    constexpr std::uint64_t in_source = rf::FILE_TEXT;
    Bytes f = build({{"notes", "/x/notes", {1, 5 | (std::uint64_t{1} << 63), in_source | 10}, 1, 2}}, 15,
                    "tvAbCdEf", rf::WIDE);
    rf::Source src;
    std::strcpy(src.path, "/x/notes");
    src.size = 100;
    const std::size_t sources_at = rf::WIDE.header_size + rf::WIDE.record_size;
    f.insert(f.begin() + static_cast<long>(sources_at), rf::SOURCE_SIZE, 0);
    rf::encode_source(src, &f[sources_at]);
    rf::put_word(&f[288], 1); // one source
    rf::Change c;
    c.buffer = buffer;
    c.first = first;
    c.old_lines = 1;
    c.new_lines = 2;
    c.point_line = 2;
    c.point_char = 1;
    const std::size_t log_at = f.size();
    f.resize(log_at + rf::CHANGE_SIZE + 16);
    rf::encode_change(c, &f[log_at]);
    rf::put_field(&f[log_at + rf::CHANGE_SIZE], 9, 8);
    rf::put_field(&f[log_at + rf::CHANGE_SIZE + 8], in_source | source_offset, 8);
    rf::put_word(&f[20], static_cast<std::uint32_t>(f.size() - log_at));
    return f;
}

TEST(RecoveryFormat, WideLogAndSourcesAreReadAndCheckedToo) {
    rf::Contents c;
    std::string error;
    ASSERT_TRUE(rf::parse(wide_with_log(), c, error)) << error;
    ASSERT_EQ(c.sources.size(), 1u);
    EXPECT_STREQ(c.sources[0].path, "/x/notes");
    EXPECT_EQ(c.buffers[0].addresses, (std::vector<std::uint64_t>{1, 9, rf::FILE_TEXT | 40, rf::FILE_TEXT | 10}));
    EXPECT_EQ(c.buffers[0].record.line_count, 4u);
    EXPECT_EQ(c.buffers[0].record.point_line, 2u);
    const Bytes good = wide_with_log();
    const struct {
        const char* what;
        Bytes file;
    } damaged[] = {
        {"a text beyond its source's end", wide_with_log(100)},
        {"a change past its buffer", wide_with_log(40, 3)},
        {"a change of no buffer", wide_with_log(40, 1, 1)},
        {"the log cut short", Bytes(good.begin(), good.end() - 1)},
        {"the sources past the end", [&] {
             Bytes b = good;
             rf::put_word(&b[288], 99);
             return b;
         }()},
    };
    for (const auto& d : damaged) {
        EXPECT_FALSE(rf::parse(d.file, c, error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
}

// A version this reader does not know is refused by its number, never read as another layout.
TEST(RecoveryFormat, UnknownVersionIsRefusedByNumber) {
    Bytes f = build({{"a", "/a", {1}}}, 15);
    rf::put_word(&f[4], 3);
    rf::Contents c;
    std::string error;
    EXPECT_FALSE(rf::parse(f, c, error));
    EXPECT_EQ(error, "the file is of format version 3, which this recover program cannot read (it reads "
                     "versions 0 and 2)");
}

TEST(RecoveryFormat, RefusesMalformedFiles) {
    const Bytes good = build({{"a", "/a", {1, 5}}}, 15);
    // Each case patches one word in a fresh copy of good, so a refusal can come only from that
    // word.
    auto with = [&](std::size_t offset, std::uint32_t word) {
        Bytes b = good;
        rf::put_word(&b[offset], word);
        return b;
    };
    // Overwrites exactly one 256-byte name field, so it holds no zero and its neighbours stay
    // intact.
    auto unterminated = [&](std::size_t offset) {
        Bytes b = good;
        std::memset(&b[offset], 'x', 256);
        return b;
    };
    const std::size_t record = rf::HEADER_SIZE;
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"header cut short", Bytes(good.begin(), good.begin() + 279)},
        {"wrong signature", with(0, 0x12345678)},
        {"buffer count past the end", with(16, 2)},
        {"huge buffer count", with(16, 0xFFFFFFFF)},
        {"addresses cut short", Bytes(good.begin(), good.end() - 1)},
        {"huge line count", with(record + 512, 0x40000000)},
        {"no lines", with(record + 512, 0)},
        {"point line outside", with(record + 516, 2)},
        {"address zero", with(record + rf::RECORD_SIZE, 0)},
        {"address at store_next", with(record + rf::RECORD_SIZE + 4, 15)},
        {"store name unterminated", unterminated(24)},
        {"buffer name unterminated", unterminated(record)},
        {"file name unterminated", unterminated(record + 256)},
        {"store name with a slash", build({{"a", "/a", {1}}}, 15, "../../etc/passwd")},
        {"store name empty", build({{"a", "/a", {1}}}, 15, "")},
    };
    for (const auto& c : cases) {
        rf::Contents contents;
        std::string error;
        EXPECT_FALSE(rf::parse(c.file, contents, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(RecoveryFormat, RefusesTextOutsideTheStore) {
    Bytes store = store_image();
    std::string text, error;
    EXPECT_FALSE(rf::fetch_text(store, 0, text, error));
    EXPECT_FALSE(rf::fetch_text(store, static_cast<std::uint32_t>(store.size()), text, error));
    // A text must end inside its own block, even when the store goes on after it.
    store.resize(2 * rf::BLOCK_SIZE, 0);
    // The x's reach the last byte of the first block and the second block begins with a zero, so a
    // scan that crossed the boundary would find a terminator and accept the text.
    std::memset(store.data() + rf::BLOCK_SIZE - 10, 'x', 10);
    EXPECT_FALSE(rf::fetch_text(store, rf::BLOCK_SIZE - 10, text, error));
    // A store cut inside a text.
    Bytes cut(store.begin(), store.begin() + 3);
    // Only 0, 'o' and 'n' are left: address 1 is in range, but no zero follows it.
    EXPECT_FALSE(rf::fetch_text(cut, 1, text, error));
}

TEST(RecoveryFormat, SurvivesRandomDamage) {
    const Bytes classic = build({{"a", "/a", {1, 5}}, {"b", "", {9, 1, 5}}}, 15);
    const Bytes wide = wide_with_log();
    const Bytes store = store_image();
    std::mt19937 random(20261222);
    for (int round = 0; round < 20000; ++round) {
        Bytes f = round % 2 ? wide : classic;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) f[random() % f.size()] = static_cast<std::uint8_t>(random());
        if (random() % 4 == 0) f.resize(random() % (f.size() + 1));
        rf::Contents c;
        std::string error, text;
        if (!rf::parse(f, c, error)) continue;
        for (const rf::Buffer& b : c.buffers)
            for (std::uint64_t a : b.addresses) rf::fetch_text(store, a, text, error);
    }
}
