// Keyboard and named macros end to end: recording and replaying, the refusals, typing macros
// in as text, naming, binding, writing them to a file and reading that file back.
#include <gtest/gtest.h>

#include "behaviour/runner.h"

namespace {

// The keys that type text into a prompt as it stands: the script's own '\' and '^' escaped.
std::string typed(const std::string& text) {
    std::string keys;
    for (char c : text) {
        if (c == '\\' || c == '^' || c == '{') keys += '\\';
        keys += c;
    }
    return keys;
}

// define-macro of name with the body text.
std::string define(const std::string& name, const std::string& body) {
    return "ESC xdefine-macro\r" + name + "\r" + typed(body) + "\r";
}

std::string execute(const std::string& name) {
    return "ESC xexecute-macro\r" + name + "\r";
}

TEST(KeyboardMacro, RecordsOnlyTheKeysBetweenBeginAndEnd) {
    EXPECT_EQ(run_tarn("^X(ab^X)^U3^XE").buffer().text(), "abababab"); // typed once, then 3 more
    EXPECT_EQ(run_tarn("^X(ab^X)").message, "Keyboard macro defined.");
    // An argument's keys are recorded once, the key that ended it included.
    EXPECT_EQ(run_tarn("^X(^U3x^X)^XE").buffer().text(), "xxxxxx");
    // An abort is recorded like any key but does not end the definition.
    EXPECT_EQ(run_tarn("^X(a^X^Zb^X)^XE").buffer().text(), "abab");
    // Replaying the macro so far while defining it neither eats the keys typed after it nor
    // stops the definition; the replay's own keys are not recorded twice.
    RunResult replayed = run_tarn("^X(ab^XE^X)");
    EXPECT_EQ(replayed.buffer().text(), "abab");
    EXPECT_EQ(replayed.message, "Keyboard macro defined.");
}

TEST(KeyboardMacro, ModeLineShowsTheRecording) {
    RunResult defining = run_tarn("^X(");
    EXPECT_NE(defining.row(defining.rows - 2).find("Def)"), std::string::npos);
    EXPECT_EQ(defining.message, "Defining...");
    RunResult ended = run_tarn("^X(a^X)");
    EXPECT_EQ(ended.row(ended.rows - 2).find("Def)"), std::string::npos);
}

TEST(Macros, Refusals) {
    struct Case {
        std::string keys;
        const char* message;
        const char* text; // what the buffer holds afterwards
    };
    const Case cases[] = {
        {"^X(a^X)^U0^XE", "[Cannot execute macro a negative number of times]", "a"},
        {"^X)", "[end-kbd-macro: not currently defining macro!]", ""},
        {"^X(a^X(", "[Already defining ... continue with definition]", "a"},
        {"ESC xname-kbd-macro\r", "[No keyboard macro to name!]", ""},
        {"^X(a^X)ESC xname-kbd-macro\rkeyboard-macro\r", "[Can't name it that!]", "a"},
        {"^X(aESC xname-kbd-macro\r", "[Can't name while defining/executing]", "a"},
        {"ESC xdefine-macro\rkeyboard-macro\r", "[Can't name it that!]", ""},
        {define("m", "a\\"), "unexpected end of file after \\", ""},
        {define("m", "a^"), "unknown control character ^@", ""},
        {define("m", "^1"), "unknown control character 1", ""},
        // Macros that start themselves are refused when they reach that key.
        {"^X(^XEa^X)^XE", "[Cannot execute macro recursively]", "a"},
        {define("m", "a^X^Z") + "ESC xbind-macro-to-key\rm\r^X^Z^X^Z",
         "[Cannot execute macro recursively]", "a"},
        {define("m", "b^[xbegin-kbd-macro^M") + execute("m"),
         "Cannot define keyboard macro from macro or tarnrc", "b"},
        // Replayed while being defined, under a prompt of a visit: the keys run out, and the
        // prompt ends instead of asking for ever.
        {"^X(ESC xselect-buffer-4\r^X^F^Xe", "[command line too short]", ""},
    };
    for (const Case& c : cases) {
        RunResult r = run_tarn(c.keys);
        EXPECT_EQ(r.message, c.message) << c.keys;
        EXPECT_EQ(r.buffer().text(), c.text) << c.keys;
    }
    // A refused body defines nothing: the name is not offered (the reply is cut back).
    EXPECT_EQ(run_tarn(define("m", "a^") + execute("m")).message, ": execute-macro ");
}

TEST(Macros, DefineMacroTurnsTheBodyIntoKeys) {
    struct Case {
        const char* body;
        const char* text;
    };
    const Case cases[] = {
        {"ab^Bx", "axb"},   // ^B moves back before the x is typed
        {"a\\^b", "a^b"},   // an escaped caret is itself
        {"a\\\\b", "a\\b"}, // so is an escaped backslash
        {"x^[<y", "yx"},    // ESC < goes to the beginning of the buffer
        {"", ""},           // an empty body gives an empty macro
    };
    for (const Case& c : cases) {
        RunResult r = run_tarn(define("m", c.body) + execute("m"));
        EXPECT_EQ(r.message, "") << c.body;
        EXPECT_EQ(r.buffer().text(), c.text) << c.body;
    }
}

TEST(Macros, MacrosRunningMacrosGoOnAfterTheInnerOne) {
    RunResult r = run_tarn(define("in", "i") + define("out", "<^[xexecute-macro^Min^M>") +
                           "^U2" + execute("out"));
    EXPECT_EQ(r.buffer().text(), "<i><i>");
}

TEST(Macros, ExecuteMacroByNumberAndNewNamesOnlyForDefining) {
    const std::string two = define("one", "1") + define("two", "2");
    RunResult listed = run_tarn(two + "ESC xexecute-macro\r?");
    std::string screen;
    for (int row = 0; row < listed.rows; row++)
        screen += listed.row(row) + "\n";
    EXPECT_NE(screen.find(" 1 keyboard-macro\n 2 one\n 3 two"), std::string::npos) << screen;
    EXPECT_EQ(run_tarn(two + execute("2")).buffer().text(), "1");
    // An unknown name is not accepted: the reply is cut back to what "two" shares.
    RunResult unknown = run_tarn(two + execute("three"));
    EXPECT_EQ(unknown.message, ": execute-macro t");
    EXPECT_EQ(unknown.find_buffer("Main")->text(), "");
}

TEST(Macros, NamingReplacesTheKeysOfAnExistingMacro) {
    // The key bound to m runs whatever keys m holds when the key is typed.
    RunResult r = run_tarn(define("m", "old") + "ESC xbind-macro-to-key\rm\r^X^Z" +
                           "^X(new^X)^A^KESC xname-kbd-macro\rm\r^X^Z");
    EXPECT_EQ(r.buffer().text(), "new");
    // The named copy does not follow later recordings.
    RunResult copy = run_tarn("^X(x^X)ESC xname-kbd-macro\rk\r^X(y^X)^A^K" + execute("k"));
    EXPECT_EQ(copy.buffer().text(), "x");
}

// ESC, a caret, a backslash and DEL in one body, a body with blanks at both ends, and a macro
// redefined in place (it keeps its place in the list).
const char* const MACRO_FILE = "define-macro w ^[x\\^\\\\^?\r\ndefine-macro v hi\r\n"
                               "define-macro w2  sp \r\n";

TEST(Macros, WritingMacrosToAFile) {
    RunResult written = run_tarn(define("w", "^[x\\^\\\\^?") + define("v", "ho") +
                                 define("w2", " sp ") + define("v", "hi") +
                                 "ESC xwrite-macros-to-file\rm.rc\r^X^C");
    EXPECT_FALSE(written.exhausted) << "writing the macros leaves nothing unsaved";
    EXPECT_EQ(written.files["m.rc"], MACRO_FILE);
    EXPECT_EQ(run_tarn("ESC xwrite-macros-to-file\rno/such/dir/m.rc\r").message,
              "Couldn't create \"no/such/dir/m.rc\".");
}

TEST(Macros, AWrittenFileDefinesTheMacrosAgainWhenSourced) {
    RunOptions o;
    o.files = {{"tarn.rc", "source m.rc\n"}, {"m.rc", MACRO_FILE}};
    RunResult read = run_tarn("^X^C", o);
    EXPECT_FALSE(read.exhausted) << "macros read from a start-up file need no saving";
    RunResult used = run_tarn(execute("v") + execute("w2"), o);
    EXPECT_EQ(used.buffer().text(), "hi sp ");
    EXPECT_EQ(used.find_buffer("RC errors"), nullptr);
    RunResult rewritten = run_tarn("ESC xwrite-macros-to-file\rn.rc\r", o);
    EXPECT_EQ(rewritten.files["n.rc"], MACRO_FILE);
}

TEST(Macros, UnsavedMacrosAreAskedAboutAtExit) {
    RunResult r = run_tarn(define("m", "x") + "^X^C");
    EXPECT_TRUE(r.exhausted);
    EXPECT_NE(r.message.find("Some MACROS haven't been saved; leave anyway? "), std::string::npos)
        << r.message;
}

TEST(Macros, MakeMacroInteractiveLetsTheUserTypeTheReply) {
    // m asks for the body of n, hands that reply to the user, then goes on with "!".
    RunResult r = run_tarn(define("m", "^[xdefine-macro^Mn^M^[i!") + execute("m") + "typed\r" +
                           execute("n"));
    EXPECT_EQ(r.buffer().text(), "!typed");
    // Outside a prompt it does nothing.
    EXPECT_EQ(run_tarn("ESC ia").buffer().text(), "a");
}

// A macro repeated without end never reads the terminal; a typed ^G stops it all the same.
TEST(Macros, TypedAbortCharStopsARepeatedMacro) {
    RunOptions o;
    o.typeahead = true;
    RunResult r = run_tarn("^X(^F^X)ESC 2147483647^Xe^G", o);
    EXPECT_EQ(r.message, "[Aborted]");
    EXPECT_FALSE(r.timed_out);
    // An empty one has no key to look for the abort between: its repetitions end at once (a
    // hundred runs of 2^31 would take minutes), and the ^G after them is a key of its own.
    o.timeout_seconds = 10;
    r = run_tarn("^X(^X)" + define("m", "^[2147483647^Xe") + "ESC 100" + execute("m") + "^Gx", o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.buffer().text(), "x");
}

} // namespace
