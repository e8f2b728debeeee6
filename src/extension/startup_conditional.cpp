// The conditional lines of start-up files. Each keyword line is checked against its pattern
// and counted even while lines are skipped, so the nesting stays right whatever the tests
// say; only the tests themselves (a program, an environment variable, an editor variable)
// are left out inside a skipped level. An if line's program is run directly from PATH with
// fork and exec semantics: no shell ever sees the line's text.
#include "extension/startup_conditional.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/format.h"
#include "base/unwind.h"
#include "extension/variables.h"
#include "process/environment.h"
#include "process/subprocess.h"
#include "search/search.h"
#include "system/process.h"

namespace {

enum class Keyword { if_line, ifenv, ifvar, else_line, endif };

struct KeywordForm {
    Keyword keyword;
    const char* name;
    const char* pattern; // what the rest of the line must match, from just after the name
};

constexpr const char* NAME_AND_PATTERN = "\\>[ \t]*\\<\\([^ \t][^ \t]*\\)\\>[ \t]\\(.*\\)$";

// clang-format off
constexpr KeywordForm KEYWORDS[] = {
    {Keyword::if_line,   "if",    "[ \t]*\\(.*\\)$"},
    {Keyword::ifenv,     "ifenv", NAME_AND_PATTERN},
    {Keyword::ifvar,     "ifvar", NAME_AND_PATTERN},
    {Keyword::else_line, "else",  "[ \t]*$"},
    {Keyword::endif,     "endif", "[ \t]*$"},
};
// clang-format on

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A keyword counts only as a whole word: "iffy" is a command name, not "if".
const KeywordForm* find_keyword(const char* text) {
    for (const KeywordForm& form : KEYWORDS) {
        const int n = static_cast<int>(std::strlen(form.name));
        if (prefix_equal_folded(text, form.name, n) && (is_blank(text[n]) || text[n] == '\0'))
            return &form;
    }
    return nullptr;
}

// Opens a new level; a 32nd level shifts the bit out and aborts.
void enter_level(ConditionalState& s, const char* nesting_message) {
    s.finger <<= 1;
    if (s.finger == 0) abort_command(nesting_message);
}

// Skips the new level when the value does not match the pattern at its start.
void skip_unless_matches(ConditionalState& s, const char* value, const char* pattern) {
    if (!value || !string_matches(pattern, value, 0)) s.skipping |= s.finger;
}

struct Place {
    const char* file;
    int line_number;
};

void run_if(ConditionalState& s, const Place& at) {
    char command[CONDITIONAL_GROUP_SIZE];
    group_text(1, command, sizeof command);
    enter_level(s, "[`if' nested too deeply]");
    debug_log("%s:%d:if finger=0x%x skipping=0x%x inelse=0x%x cmd=\"%s\"\n", at.file,
              at.line_number, s.finger, s.skipping, s.inelse, command);
    if (s.skipping) return;
    IfWords words;
    split_if_words(command, words);
    if (run_if_program(words) != 0) s.skipping |= s.finger;
}

void run_ifenv(ConditionalState& s, const Place& at) {
    char name[CONDITIONAL_GROUP_SIZE], pattern[CONDITIONAL_GROUP_SIZE];
    group_text(1, name, sizeof name);
    group_text(2, pattern, sizeof pattern);
    enter_level(s, "[`ifenv' nested too deeply]");
    debug_log("%s:%d:ifenv finger=0x%x skipping=0x%x inelse=0x%x\n", at.file, at.line_number,
              s.finger, s.skipping, s.inelse);
    if (s.skipping) return;
    skip_unless_matches(s, environment_value(name), pattern);
}

void run_ifvar(ConditionalState& s, const Place& at) {
    char name[CONDITIONAL_GROUP_SIZE], pattern[CONDITIONAL_GROUP_SIZE];
    group_text(1, name, sizeof name);
    group_text(2, pattern, sizeof pattern);
    enter_level(s, "[`if' nested too deeply]");
    debug_log("%s:%d:ifvar finger=0x%x skipping=0x%x inelse=0x%x\n", at.file, at.line_number,
              s.finger, s.skipping, s.inelse);
    if (s.skipping) return;
    char value[CONDITIONAL_GROUP_SIZE];
    lookup_variable(name, value, sizeof value);
    debug_log("ifvar var \"%s\" => \"%s\" vpat \"%s\"\n", name, value, pattern);
    skip_unless_matches(s, value, pattern);
    debug_log("ifvar matched=%d skipping=0x%x\n", (s.skipping & s.finger) ? 0 : 1, s.skipping);
}

void run_else(ConditionalState& s, const Place& at) {
    debug_log("%s:%d:else finger=0x%x skipping=0x%x inelse 0x%x\n", at.file, at.line_number,
              s.finger, s.skipping, s.inelse);
    if (s.finger == 1 || (s.inelse & s.finger)) abort_command("[Unexpected `else']");
    s.inelse |= s.finger;
    s.skipping ^= s.finger;
}

void run_endif(ConditionalState& s, const Place& at) {
    debug_log("%s:%d:endif finger=0x%x skipping=0x%x inelse=0x%x\n", at.file, at.line_number,
              s.finger, s.skipping, s.inelse);
    if (s.finger == 1) abort_command("[Unexpected `endif']");
    s.inelse &= ~s.finger;
    s.skipping &= ~s.finger;
    s.finger >>= 1;
}

// Appends one character of a word, keeping room for the NUL that ends it.
void put_word_char(IfWords& w, int& n, char c) {
    if (n >= static_cast<int>(w.text.size()) - 1)
        abort_command("Too many args for IF shell command");
    w.text[n++] = c;
}

// Copies a quoted part that starts just after its opening quote; gives the position after
// the closing one.
const char* take_quoted(const char* p, char quote, IfWords& w, int& n) {
    for (; *p != quote; p++) {
        if (*p == '\0') abort_command("Unpaired quote in IF command");
        if (quote == '"' && *p == '\\' && *++p == '\0') abort_command("Misplaced \\ in IF command");
        put_word_char(w, n, *p);
    }
    return p + 1;
}

} // namespace

void split_if_words(const char* command, IfWords& w) {
    w.count = 0;
    int n = 0;
    const char* p = command;
    for (;;) {
        while (is_blank(*p))
            p++;
        if (*p == '\0') break;
        if (w.count == IF_MAX_WORDS) abort_command("Too many args for IF shell command");
        w.argv[w.count++] = w.text.data() + n;
        while (*p != '\0' && !is_blank(*p)) {
            const char c = *p++;
            if (c == '"' || c == '\'') {
                p = take_quoted(p, c, w, n);
            } else if (c == '\\') {
                if (*p == '\0') abort_command("Misplaced \\ in IF command");
                put_word_char(w, n, *p++);
            } else {
                put_word_char(w, n, c);
            }
        }
        put_word_char(w, n, '\0');
    }
    w.argv[w.count] = nullptr;
}

int run_if_program(IfWords& w) {
    if (w.count == 0) abort_command("[Spawn failed: IF]");
    // The program reads nothing from the terminal and writes nothing onto the editor's
    // screen, since only its exit status is wanted.
    ProgramRun run{w.argv[0], w.argv.data(), subprocess_environment()};
    run.search_path = true;
    run.quiet = true;
    int error = 0;
    InterruptibleWait interruptible; // a program that never ends must not hold the start-up
    const int status = run_program(run, &error);
    if (status < 0) abort_command("[Spawn failed: IF]");
    return status;
}

bool run_conditional(ConditionalState& state, const char* line, const char* text, const char* file,
                     int line_number) {
    const KeywordForm* form = find_keyword(text);
    if (!form) return false;
    const int after = static_cast<int>(text - line + std::strlen(form->name));
    if (!string_matches(form->pattern, line, after)) abort_command("[malformed %s]", form->name);
    const Place at{file, line_number};
    switch (form->keyword) {
    case Keyword::if_line:
        run_if(state, at);
        break;
    case Keyword::ifenv:
        run_ifenv(state, at);
        break;
    case Keyword::ifvar:
        run_ifvar(state, at);
        break;
    case Keyword::else_line:
        run_else(state, at);
        break;
    case Keyword::endif:
        run_endif(state, at);
        break;
    }
    return true;
}
