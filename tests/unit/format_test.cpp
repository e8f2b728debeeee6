// The formatter: every directive with its flags, bounded output, the unknown-directive abort,
// and the number reader.
#include <string>

#include "base/format.h"
#include "command/commands.h"
#include "text_fixture.h"

using namespace text_fixture;

namespace {

template <class... A> std::string fmt(const char* format, const A&... a) {
    char out[256];
    format_message(out, sizeof out, format, a...);
    return out;
}

TEST(Format, Numbers) {
    EXPECT_EQ(fmt("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042");
    EXPECT_EQ(fmt("%.3d|%5.3d", 7, 7), "007|    7");
    EXPECT_EQ(fmt("%x %o %x %X", 255, 8, -255, 255), "ff 10 -ff ff");
    EXPECT_EQ(fmt("%ld %lx %lo", 123456789L, 4096L, 9L), "123456789 1000 11");
    EXPECT_EQ(fmt("%d %d", -2147483647 - 1, 0), "-2147483648 0");
    // The sign is counted in the width; zero padding goes between the sign and the digits.
    EXPECT_EQ(fmt("[%5d][%-5d][%05d]", -42, -42, -42), "[  -42][-42  ][-0042]");
    EXPECT_EQ(fmt("%*d|%-*d|%.*d", 4, 1, 3, 2, 2, 3), "   1|2  |03");
}

TEST(Format, Texts) {
    const char* none = nullptr;
    EXPECT_EQ(fmt("%.2s|%s|%6s|%-6s|", "abc", none, "ab", "ab"), "ab|(null)|    ab|ab    |");
    EXPECT_EQ(fmt("%c%c%5c", 'h', 'i', '!'), "hi!");
    EXPECT_EQ(fmt("%d file%n, %d file%n", 1, 1, 2, 2), "1 file, 2 files");
    EXPECT_EQ(fmt("100%%"), "100%");
    Buffer b{};
    b.name = const_cast<char*>("Main");
    EXPECT_EQ(fmt("[%b] [%-6b]", &b, &b), "[Main] [Main  ]");
    Command c{};
    c.name = "set-mark";
    NamedObject* saved = running_command;
    running_command = &c;
    EXPECT_EQ(fmt(": %f %.3f", 0), ": set-mark set");
    running_command = saved;
    // An argument of the wrong type prints a neutral value, never stray memory.
    EXPECT_EQ(fmt("%s %d", 5, "x"), "(null) 0");
    EXPECT_EQ(fmt("%d %s"), "0 (null)");
}

TEST(Format, Keys) {
    EXPECT_EQ(fmt("%p %p %p %p %p %p", 1, 27, 65, 127, 0, 31), "^A ESC A ^? ^@ ^_");
    EXPECT_EQ(fmt("%p", 200), std::string(1, static_cast<char>(200)));
    EXPECT_EQ(fmt("%p", 0x141), "A"); // only the low 8 bits count
}

TEST(Format, UnknownDirectiveAborts) {
    EXPECT_EQ(unwind_message([] { fmt("%q", 1); }), "Unknown format directive: \"%q\"");
    EXPECT_EQ(unwind_message([] { fmt("%ls", "x"); }), "Unknown format directive: \"%S\"");
}

TEST(Format, OutputIsCutToTheBuffer) {
    char out[10];
    EXPECT_EQ(format_message(out, sizeof out, "%s", "abcdefghijklmnopqrst"), 9);
    EXPECT_STREQ(out, "abcdefghi");
    char one[1] = {'x'};
    EXPECT_EQ(format_message(one, sizeof one, "abc"), 0);
    EXPECT_EQ(one[0], '\0');
    const char* s = format_static("%d-%s", 3, "x");
    EXPECT_STREQ(s, "3-x");
    format_static("again");
    EXPECT_STREQ(s, "again"); // one buffer, overwritten by the next call
}

TEST(Format, ParseNumber) {
    int n = -1;
    EXPECT_TRUE(parse_number("12ab", 10, false, &n));
    EXPECT_EQ(n, 12);
    n = -1;
    EXPECT_FALSE(parse_number("12ab", 10, true, &n));
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(parse_number("-17", 8, true, &n));
    EXPECT_EQ(n, -15);
    for (const char* empty : {"", "-"}) {
        EXPECT_TRUE(parse_number(empty, 10, true, &n));
        EXPECT_EQ(n, 0);
    }
    EXPECT_FALSE(parse_number("ff", 16, true, &n)); // letters are never digits
    EXPECT_EQ(unwind_message([&] { parse_number("19", 8, false, &n); }),
              "You must specify in base 8.");
}

// A number too big for an int must not wrap round to a small or negative
// one (goto-line 4294967297 would land on line 1): it sticks at the limit.
TEST(Format, ParseNumberSaturatesHugeNumbers) {
    int n = 0;
    struct Case { const char* text; int expected; };
    for (const Case c : {Case{"2147483647", 2147483647}, Case{"4294967297", 2147483647},
                         Case{"99999999999999", 2147483647}, Case{"-2147483647", -2147483647},
                         Case{"-99999999999999", -2147483647}}) {
        EXPECT_TRUE(parse_number(c.text, 10, true, &n)) << c.text;
        EXPECT_EQ(n, c.expected) << c.text;
    }
}

TEST(Format, MessagesAreBoundedAndAppended) {
    in_fresh_editor([] {
        post_message("[%s]", "one");
        EXPECT_STREQ(message_text, "[one]");
        append_message(" and %d", 2);
        EXPECT_STREQ(message_text, "[one] and 2");
        const std::string wide(600, 'w');
        append_message("%s", wide.c_str());
        EXPECT_EQ(std::strlen(message_text), static_cast<std::size_t>(MESSAGE_SIZE - 1));
        post_message("%s", wide.c_str());
        EXPECT_EQ(std::strlen(message_text), static_cast<std::size_t>(MESSAGE_SIZE - 1));
    });
}

} // namespace
