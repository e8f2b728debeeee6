// Tags as a user meets them: find-tag with patterns and line numbers, the lookup's prefix rule
// and its bisection of a large sorted file, every refusal and its message, find-tag-at-point,
// the numeric argument's prompt for another tags file, and the "-t" switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "behaviour/runner.h"

namespace {

const std::string prog = "int x;\nmain()\n{\n}\nvoid helper() {}\n";

RunOptions with_tags(const std::string& tags) {
    RunOptions o;
    o.files = {{"tags", tags}, {"prog.c", prog}};
    return o;
}

std::string find_tag(const std::string& tag) {
    return "^Xt" + tag + "\r";
}

} // namespace

TEST(FindTag, GoesToTheDefinition) {
    const struct {
        const char* what;
        const char* tags;
        const char* tag;
        int line; // point after the lookup
        int chr;
    } cases[] = {
        {"pattern, found forward: its end", "main\tprog.c\t/^main()$/\n", "main", 1, 6},
        {"question marks", "main\tprog.c\t?^main()$?\n", "main", 1, 6},
        {"suffix after ;\"", "main\tprog.c\t/^main()$/;\"\tf\n", "main", 1, 6},
        {"line number", "helper\tprog.c\t5\n", "helper", 4, 0},
        {"line number past the end: the last line", "helper\tprog.c\t99\n", "helper", 5, 0},
        {"a prefix finds the first longer name", "help\tprog.c\t3\nhelper\tprog.c\t5\n", "hel", 2,
         0},
        {"the exact name among its extensions",
         "ma\tprog.c\t1\nmain\tprog.c\t/^main()$/\nmainly\tprog.c\t3\n", "main", 1, 6},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn(find_tag(c.tag), with_tags(c.tags));
        EXPECT_EQ(r.buffer().name, "prog.c") << c.what;
        EXPECT_EQ(r.buffer().point_line, c.line) << c.what;
        EXPECT_EQ(r.buffer().point_char, c.chr) << c.what;
    }
}

TEST(FindTag, PatternAbovePointIsFoundBackwardAtItsStart) {
    RunOptions o = with_tags("main\tprog.c\t/^main()$/\n");
    o.args = {"prog.c"};
    RunResult r = run_tarn("ESC >" + find_tag("main"), o);
    EXPECT_EQ(r.buffer().name, "prog.c");
    EXPECT_EQ(r.buffer().point_line, 1);
    EXPECT_EQ(r.buffer().point_char, 0);
}

TEST(FindTag, RefusalsSayWhy) {
    const struct {
        const char* what;
        const char* tags; // none: no tags file
        const char* tag;
        const char* message;
        const char* buffer; // current afterwards
    } cases[] = {
        {"no tags file", nullptr, "main", "Couldn't open \"tags\".", "Main"},
        {"unknown tag", "main\tprog.c\t2\n", "zz", "Can't find tag \"zz\".", "Main"},
        {"tag sorts first", "main\tprog.c\t2\n", "aa", "Can't find tag \"aa\".", "Main"},
        {"confusing line", "main prog.c 2\n", "main", "tag line confuses me: main prog.c 2",
         "Main"},
        {"pattern not in the file", "main\tprog.c\t/^nothing$/\n", "main",
         "Well, I found the file, but the tag is missing.", "prog.c"},
        {"line 0", "main\tprog.c\t0\n", "main", "Invalid line number: 0", "prog.c"},
    };
    for (const auto& c : cases) {
        RunOptions o = with_tags(c.tags ? c.tags : "");
        if (!c.tags) o.files = {{"prog.c", prog}};
        RunResult r = run_tarn("abc" + find_tag(c.tag), o);
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.buffer().name, c.buffer) << c.what;
        if (std::string(c.buffer) == "Main") {
            EXPECT_EQ(r.buffer().point_char, 3) << c.what;
        }
    }
    EXPECT_EQ(run_tarn("^Xt\r", with_tags("")).message, "[No default]");
}

TEST(FindTag, LargeSortedFileIsBisected) {
    // Far more than one unbisected range: every name must still be found, and a name that
    // falls between two others must not.
    std::string tags;
    char line[64];
    for (int i = 0; i < 4000; i++) {
        std::snprintf(line, sizeof line, "name%05d\tprog.c\t%d\n", i * 2, i % 5 + 1);
        tags += line;
    }
    ASSERT_GT(tags.size(), 2u * 32768u);
    const struct {
        const char* tag;
        int line; // -1: not found
    } cases[] = {
        {"name00000", 0}, {"name00002", 1},  {"name03998", 4},  {"name04000", 0},
        {"name07998", 4}, {"name07997", -1}, {"name09999", -1}, {"aaa", -1},
    };
    for (const auto& c : cases) {
        RunResult r = run_tarn(find_tag(c.tag), with_tags(tags));
        if (c.line < 0) {
            EXPECT_EQ(r.message, std::string("Can't find tag \"") + c.tag + "\".");
            continue;
        }
        EXPECT_EQ(r.buffer().name, "prog.c") << c.tag << " " << r.message;
        EXPECT_EQ(r.buffer().point_line, c.line) << c.tag;
    }
}

TEST(FindTag, NumericArgumentAsksForTheTagsFile) {
    RunOptions o = with_tags("");
    o.files.push_back({"other.tags", "main\tprog.c\t2\n"});
    RunResult asked = run_tarn("^U^Xt", o);
    EXPECT_NE(asked.row(asked.rows - 1).find("With tag file "), std::string::npos)
        << asked.row(asked.rows - 1);
    RunResult r = run_tarn("^U^Xtother.tags\rmain\r", o);
    EXPECT_EQ(r.buffer().name, "prog.c");
    EXPECT_EQ(r.buffer().point_line, 1);
}

TEST(FindTag, RelativeFileNamesAreFromTheTagsFilesDirectory) {
    // A tags file elsewhere names its files from its own directory, as it was written; the
    // current directory holds another prog.c that must not be taken.
    RunOptions o = with_tags("");
    o.files.push_back({"lib/tags", "helper\tprog.c\t2\nmain\t/abs/none.c\t1\n"});
    o.files.push_back({"lib/prog.c", "lib first\nlib second\n"});
    RunResult r = run_tarn("^U^Xtlib/tags\rhelper\r", o);
    EXPECT_EQ(r.buffer().name, "prog.c");
    EXPECT_EQ(r.buffer().text(), "lib first\nlib second\n");
    EXPECT_EQ(r.buffer().point_line, 1);
    // An absolute name stays as it is.
    EXPECT_EQ(run_tarn("^U^Xtlib/tags\rmain\r", o).buffer().file_name, "/abs/none.c");
}

TEST(FindTag, ATagsFileElsewhereMayNameFilesFromTheCurrentDirectory) {
    const char* const tags = "bar\tlib/bar.c\t3\nnew\tlib/new.c\t1\n";
    RunOptions o = with_tags("");
    o.files.push_back({"lib/tags", tags});
    o.files.push_back({"lib/bar.c", "one\ntwo\nthree\n"});
    const std::string from_lib = "^U^Xtlib/tags\r";
    RunResult r = run_tarn(from_lib + "bar\r", o);
    EXPECT_EQ(r.buffer().text(), "one\ntwo\nthree\n");
    EXPECT_EQ(r.buffer().point_line, 2);
    EXPECT_EQ(r.buffer().file_name.substr(r.buffer().file_name.size() - 10), "/lib/bar.c");
    // a name found in neither place is taken from the tags file's directory, as a new file
    RunResult fresh = run_tarn(from_lib + "new\r", o);
    const std::string name = fresh.buffer().file_name;
    EXPECT_EQ(name.substr(name.size() - 14), "/lib/lib/new.c") << name;
}

TEST(FindTagAtPoint, TakesTheWordAroundPoint) {
    RunOptions o = with_tags("helper\tprog.c\t5\n");
    RunResult r = run_tarn("call helper(); ^A^F^F^F^F^F^F^F^]", o); // point inside "helper"
    EXPECT_EQ(r.buffer().name, "prog.c");
    EXPECT_EQ(r.buffer().point_line, 4);

    EXPECT_EQ(run_tarn("a b^B^B^]", o).message, "Not a tag!");
    EXPECT_EQ(run_tarn("a^]", o).message, "Not a tag!"); // end of line: no character there
    EXPECT_EQ(run_tarn(std::string(50, 'w') + "^A^]", o).message, "tag too long");
    EXPECT_EQ(run_tarn(std::string(49, 'w') + "^A^]", o).message,
              "Can't find tag \"" + std::string(49, 'w') + "\".");
}

TEST(FindTag, SwitchVisitsTheDefinitionAtStartUp) {
    for (const auto& args :
         {std::vector<std::string>{"-tmain"}, std::vector<std::string>{"-t", "main"}}) {
        RunOptions o = with_tags("main\tprog.c\t/^main()$/\n");
        o.args = args;
        RunResult r = run_tarn("", o);
        EXPECT_EQ(r.buffer().name, "prog.c") << args[0];
        EXPECT_EQ(r.buffer().point_line, 1) << args[0];
    }
}
