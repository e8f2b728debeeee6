// Word abbreviations as a user types them: expansion with its capitalisation rules, mode
// tables over the global one, abbreviation files written and read back, malformed files,
// editing the tables in a buffer, and a macro run after an expansion.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/runner.h"

namespace {

// The result is only keystrokes: nothing is defined until a test puts them into the keys given to
// run_tarn. Each "\r" ends one answer, first the command name, then the abbreviation, then the
// phrase, so neither argument can hold a "\r" of its own.
std::string define_global(const std::string& abbrev, const std::string& phrase) {
    return "ESC xdefine-global-word-abbrev\r" + abbrev + "\r" + phrase + "\r";
}

// The entry lands in the table of the mode current when these keys run, so a test that wants it
// elsewhere sends the mode command first.
std::string define_mode(const std::string& abbrev, const std::string& phrase) {
    return "ESC xdefine-mode-word-abbrev\r" + abbrev + "\r" + phrase + "\r";
}

// Defining works without this; expanding does not, so tests that expect an expansion send it
// before the word.
const std::string abbrev_mode = "ESC xword-abbrev-mode\r";

const std::string header_fundamental = "------Fundamental Mode abbrevs------\n";
// Kept apart from the Fundamental header so that a test can put entries between the two. A written
// file has its headers in the order Fundamental, these three, global, even where a table is empty.
const std::string other_headers = "------Text Mode abbrevs------\n"
                                  "------C Mode abbrevs------\n"
                                  "------Lisp Mode abbrevs------\n";
const std::string header_global = "------Global abbrevs------\n";

RunOptions with_file(const std::string& name, const std::string& contents) {
    RunOptions o;
    o.files = {{name, contents}};
    return o;
}

} // namespace

// Two capitals in "NY" capitalise both words of the phrase, while a single one, as in "Ny" or
// "nY", capitalises the first word only. The character that ends the word, blank or full stop,
// stays after the phrase.
TEST(Abbrev, ExpansionFollowsTheCapitalsOfTheWord) {
    const struct {
        const char* typed;
        const char* text;
        bool auto_case;
    } cases[] = {
        {"ny ", "new york ", true},  {"Ny ", "New york ", true},
        {"NY ", "New York ", true},  {"nY.", "New york.", true}, // one capital anywhere in the word
        {"ny", "ny", true},                                      // no word end yet
        {"any ", "any ", true},                                  // only the whole word counts
        {"ny ", "new york ", false}, {"Ny ", "Ny ", false},      // used as typed: no entry
    };
    for (const auto& c : cases) {
        std::string keys = define_global("ny", "new york") + abbrev_mode;
        // The second "\r" gives an empty value, which these cases expect to switch the variable
        // off. The other cases send nothing and so rely on it being on from the start.
        if (!c.auto_case) keys += "ESC xset\rauto-case-abbrev\r\r";
        RunResult r = run_tarn(keys + c.typed);
        EXPECT_EQ(r.buffer().text(), c.text) << c.typed << " auto-case " << c.auto_case;
    }
}

TEST(Abbrev, WordsOfMoreThan99CharactersAreNeverExpanded) {
    for (int length : {99, 100}) {
        const std::string word(length, 'w');
        // The file has an entry for exactly the word typed at both lengths, so the 100-character
        // word does not stay unchanged for want of a definition.
        RunResult r = run_tarn("ESC xread-word-abbrev-file\rab.txt\r" + abbrev_mode + word + " ",
                               with_file("ab.txt", header_fundamental + other_headers +
                                                       header_global + word + ":long\n"));
        EXPECT_EQ(r.buffer().text(), length == 99 ? "long " : word + " ") << length;
    }
}

TEST(Abbrev, PhraseWordsAfterBlanksAndHyphensAreCapitalised) {
    // Both letters of "WW" are capitals, so every phrase word gets one; the hyphen and the tab
    // each start a new word and are themselves kept.
    RunResult r = run_tarn(define_global("ww", "well-known\tword") + abbrev_mode + "WW ");
    EXPECT_EQ(r.buffer().text(), "Well-Known\tWord ");
}

TEST(Abbrev, NothingHappensOutsideTheModeOrForAnUnknownWord) {
    // Each run lacks one condition: here the entry exists but the mode is off, below the mode is
    // on but "nz" has no entry.
    EXPECT_EQ(run_tarn(define_global("ny", "new york") + "ny ").buffer().text(), "ny ");
    EXPECT_EQ(run_tarn(define_global("ny", "new york") + abbrev_mode + "nz ").buffer().text(),
              "nz ");
}

TEST(Abbrev, ModeTableHidesTheGlobalOne) {
    // The switch to text mode has to come between the two definitions, or both entries for "ab"
    // would not end up in different tables.
    const std::string defs = define_global("ab", "global") + "ESC xtext-mode\r" +
                             define_mode("ab", "text") + abbrev_mode;
    EXPECT_EQ(run_tarn(defs + "ab ").buffer().text(), "text ");
    // Back in Fundamental mode the text-mode entry is out of reach.
    EXPECT_EQ(run_tarn(defs + "ESC xfundamental-mode\rab ").buffer().text(), "global ");
}

TEST(Abbrev, RedefiningReplacesThePhrase) {
    // The second definition is sent with no extra answer, so a confirmation prompt would swallow
    // the keys after it and fail the test.
    RunResult r = run_tarn(define_global("ny", "new york") + define_global("ny", "nyc") +
                           abbrev_mode + "ny ");
    EXPECT_EQ(r.buffer().text(), "nyc ");
}

TEST(AbbrevFile, WriteGivesTheFormatAndReadBringsItBack) {
    RunResult w = run_tarn(define_global("ny", "new york") + define_global("t", "time: now") +
                           "ESC xtext-mode\r" + define_mode("ab", "about") +
                           "ESC xwrite-word-abbrev-file\rab.txt\r");
    const std::string written = header_fundamental + "------Text Mode abbrevs------\nab:about\n" +
                                "------C Mode abbrevs------\n------Lisp Mode abbrevs------\n" +
                                header_global + "ny:new york\nt:time: now\n";
    EXPECT_EQ(w.files["ab.txt"], written);
    // Three entries are two global ones and one for text mode; only this part of the message is
    // fixed.
    EXPECT_NE(w.message.find(" 3 written."), std::string::npos) << w.message;

    // The expected text is read, not what the first run produced, so a fault in writing does not
    // hide one in reading.
    RunResult r = run_tarn("ESC xread-word-abbrev-file\rab.txt\r" + abbrev_mode + "ny t ",
                           with_file("ab.txt", written));
    EXPECT_EQ(r.buffer().text(), "new york time: now ");
    EXPECT_EQ(r.message, "");
}

TEST(AbbrevFile, OnlyTheFirstColonSplits) {
    // An abbreviation with ':' comes back as a shorter one whose phrase holds the rest.
    RunResult w = run_tarn(define_global("a:b", "x") + "ESC xwrite-word-abbrev-file\rab.txt\r");
    // "a:b" with phrase "x" is written as "a:b:x"; splitting at the first colon gives "a" with
    // phrase "b:x".
    RunResult r = run_tarn("ESC xread-word-abbrev-file\rab.txt\r" + abbrev_mode + "a ",
                           with_file("ab.txt", w.files["ab.txt"]));
    EXPECT_EQ(r.buffer().text(), "b:x ");
}

TEST(AbbrevFile, MalformedFilesStopAtTheBadLine) {
    const struct {
        const char* what;
        std::string contents;
        const char* message; // none: read without complaint
        const char* text;    // after typing "a b "
    } cases[] = {
        {"entry before the first header", "a:x\n" + header_fundamental,
         "Abbrev. format error, line 1.", "a b "},
        {"line without a colon", header_fundamental + "a:x\nnonsense\nb:y\n",
         "Abbrev. format error, line 3.", "x b "},
        {"empty line ends the file", header_fundamental + "a:x\n\nb:y\n", nullptr, "x b "},
        {"a sixth header ends the file",
         header_fundamental + other_headers + header_global + "a:x\n------more------\nb:y\n",
         nullptr, "x b "},
        {"last line without a line feed", header_global + "a:x\nb:y", nullptr, "x y "},
    };
    for (const auto& c : cases) {
        const std::string read = "ESC xread-word-abbrev-file\rab.txt\r";
        // The message is checked in a run that ends with the read, before further keys could
        // replace it; a second run then types the words.
        RunResult r = run_tarn(read, with_file("ab.txt", c.contents));
        EXPECT_EQ(r.message, c.message ? c.message : "") << c.what;
        r = run_tarn(read + "ESC xfundamental-mode\r" + abbrev_mode + "a b ",
                     with_file("ab.txt", c.contents));
        EXPECT_EQ(r.buffer().text(), c.text) << c.what;
    }
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the rest free.
    EXPECT_EQ(run_tarn("ESC xread-word-abbrev-file\rnone.txt\r").message.rfind("Couldn't open", 0),
              0u);
}

TEST(EditWordAbbrevs, ShowsTheTablesAndReadsBackChanges) {
    const std::string defs = define_global("ny", "new york");
    RunResult shown = run_tarn(defs + "ESC xedit-word-abbrevs\r");
    EXPECT_EQ(shown.buffer().name, "Abbreviation Edit");
    EXPECT_EQ(shown.buffer().text(),
              header_fundamental + other_headers + header_global + "ny:new york\n");
    EXPECT_EQ(shown.message, "[Edit definitions and then type ^X ^C]");

    // Changing the phrase and adding an entry, then leaving the recursive edit.
    RunResult r = run_tarn(defs + "ESC xedit-word-abbrevs\rESC >^P^E^H^H^H^Hyorkshire\rzz:sleep" +
                           "^X^C" + abbrev_mode + "ny zz ");
    EXPECT_EQ(r.buffer().name, "Main");
    EXPECT_EQ(r.buffer().text(), "new yorkshire sleep ");

    // Leaving without a change keeps the tables as they were.
    r = run_tarn(defs + "ESC xedit-word-abbrevs\r^X^C" + abbrev_mode + "ny ");
    EXPECT_EQ(r.buffer().name, "Main");
    EXPECT_EQ(r.buffer().text(), "new york ");
}

// Each level erases the buffer the level outside it edits, whose recursive edit keeps a mark
// there: deep enough, the lines it released are reused and must have been left untouched.
TEST(EditWordAbbrevs, NestsToAnyDepthAndUnwindsLevelByLevel) {
    std::string keys;
    for (int level = 0; level < 60; level++) keys += "ESC xedit-word-abbrevs\r";
    RunResult deep = run_tarn(keys);
    EXPECT_EQ(deep.exit_status, 0) << deep.output;
    EXPECT_EQ(deep.buffer().name, "Abbreviation Edit");
    for (int level = 0; level < 60; level++) keys += "^X^C";
    RunResult back = run_tarn(keys + "x");
    EXPECT_EQ(back.exit_status, 0) << back.output;
    EXPECT_EQ(back.buffer().name, "Main");
    EXPECT_EQ(back.buffer().text(), "x");
}

TEST(BindMacroToWordAbbrev, MacroRunsAfterTheExpansion) {
    // Without the last ^H the "!" typed while recording would stay in the buffer and the result
    // would begin with it.
    const std::string macro = "^X(!^X)^H"; // records "!" (typed once, removed again)
    RunResult r =
        run_tarn(define_global("ny", "new york") + macro +
                 "ESC xbind-macro-to-word-abbrev\rny\rkeyboard-macro\r" + abbrev_mode + "ny ");
    EXPECT_EQ(r.buffer().text(), "new york !"); // the space is typed before the macro runs
    // The unknown abbreviation is refused straight after the first answer, so no macro name is
    // sent.
    EXPECT_EQ(run_tarn("ESC xbind-macro-to-word-abbrev\rzz\r").message, "zz: unknown abbrev.");
}
