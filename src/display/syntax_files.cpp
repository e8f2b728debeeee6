// Languages described by syntax files, and the choice of a buffer's language. The files are
// the share directory's "*.syntax" (in name order) and "tarn.syntax" of the home directory,
// which comes first so that a user's definition wins; they are read once, at the first choice
// made while colouring is on. The format (the README describes it for users), a line each
// (blank lines and lines beginning with '#' are skipped; words are separated by blanks):
//
//   syntax NAME                   begins a language
//   files GLOB ...                file names (without their directory) it is chosen for
//   first-line GLOB ...           first lines it is chosen for, such as #!*python*
//   comment START [END]           a comment to the line's end, or to END across lines
//   string QUOTE [multi]          a string to the next unescaped QUOTE (across lines: multi)
//   character QUOTE               the same on one line, shown as a character
//   keywords WORD ... / types WORD ... / constants WORD ...
//   line PREFIX KIND              a line beginning with PREFIX is all of KIND
//   after PREFIX KIND             a word right after PREFIX is of KIND
//   word-characters CHARS         characters words hold besides letters, digits and _
//
// KIND is comment, string, character, number, keyword, type, preprocessor, function-name or
// constant. Globs take * and ?. A word followed by "(" is a function name. A line that the
// format does not know is reported once, with its file and line number, and skipped.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/loop_state.h"
#include "base/settings.h"
#include "display/message.h"
#include "display/syntax.h"
#include "system/directory.h"
#include "system/files.h"
#include "text/line_store.h"

struct SyntaxDefinition {
    struct Span {
        std::string start, end; // end empty: to the line's end (comments) or start again (strings)
        Token kind;
        bool across_lines;
        bool escapes;
    };
    std::string name;
    std::vector<std::string> files, first_lines;
    std::vector<Span> spans; // longest start first
    std::vector<std::string> keywords, types, constants;
    std::vector<std::pair<std::string, Token>> lines, afters;
    std::string word_characters;
    std::vector<LexState> candidates;
    Syntax syntax;
};

namespace {

std::vector<std::unique_ptr<SyntaxDefinition>> definitions;
bool loaded;

bool glob_matches(const char* glob, const char* text) {
    if (*glob == '\0') return *text == '\0';
    if (*glob == '*') {
        for (const char* t = text;; t++) {
            if (glob_matches(glob + 1, t)) return true;
            if (*t == '\0') return false;
        }
    }
    if (*text == '\0') return false;
    return (*glob == '?' || *glob == *text) && glob_matches(glob + 1, text + 1);
}

bool any_matches(const std::vector<std::string>& globs, const char* text) {
    return std::any_of(globs.begin(), globs.end(), [&](const std::string& g) { return glob_matches(g.c_str(), text); });
}

bool starts(const char* text, int i, int n, const std::string& s) {
    return i + static_cast<int>(s.size()) <= n && std::memcmp(text + i, s.data(), s.size()) == 0;
}

// One line of a language of a syntax file.
struct GenericLine {
    const SyntaxDefinition& d;
    const char* t;
    int n;
    Token* kinds;
    int i = 0;
    BracketCheck brackets{};
    LexMarks* marks = nullptr;

    void paint(int from, int to, Token k) {
        if (kinds) for (int j = from; j < to && j < n; j++) kinds[j] = k;
    }
    bool word_char(unsigned char c) const {
        return is_word_char(c) || (c && std::strchr(d.word_characters.c_str(), c) != nullptr);
    }
    // Inside span s from i: true when it ends on this line.
    bool inside(const SyntaxDefinition::Span& s) {
        const std::string& end = s.end.empty() ? s.start : s.end;
        int from = i;
        while (i < n && !starts(t, i, n, end)) i += s.escapes && t[i] == '\\' ? 2 : 1;
        bool closed = i < n;
        if (closed) i += static_cast<int>(end.size());
        if (i > n) i = n;
        paint(from, i, s.kind);
        return closed;
    }
    void word() {
        int from = i;
        while (i < n && word_char(t[i])) i++;
        const char* w = t + from;
        int m = i - from;
        auto in = [&](const std::vector<std::string>& list) {
            return std::any_of(list.begin(), list.end(), [&](const std::string& x) {
                return static_cast<int>(x.size()) == m && std::memcmp(x.data(), w, m) == 0;
            });
        };
        Token k = Token::plain;
        if (in(d.keywords)) k = Token::keyword;
        else if (in(d.types)) k = Token::type;
        else if (in(d.constants)) k = Token::constant;
        for (const auto& [prefix, kind] : d.afters)
            if (from >= static_cast<int>(prefix.size()) && starts(t, from - static_cast<int>(prefix.size()), n, prefix)) k = kind;
        if (k == Token::plain && i < n && t[i] == '(') k = Token::function_name;
        paint(from, i, k);
    }
    LexState code() {
        while (i < n) {
            if (marks) marks->note(i, 0);
            unsigned char c = t[i];
            auto span = std::find_if(d.spans.begin(), d.spans.end(), [&](const auto& s) { return starts(t, i, n, s.start); });
            if (span != d.spans.end()) {
                paint(i, i + static_cast<int>(span->start.size()), span->kind);
                i += static_cast<int>(span->start.size());
                if (span->kind == Token::comment && span->end.empty()) {
                    paint(i, n, Token::comment);
                    return 0;
                }
                if (!inside(*span) && span->across_lines) return static_cast<LexState>(span - d.spans.begin()) + 1;
                continue;
            }
            if (is_digit(c) && (i == 0 || !word_char(t[i - 1]))) {
                int from = i;
                while (i < n && (word_char(t[i]) || t[i] == '.')) i++;
                paint(from, i, Token::number);
                continue;
            }
            if (word_char(c)) {
                word();
                continue;
            }
            if (c == '(' || c == '[' || c == '{') brackets.opened(static_cast<char>(c));
            if (c == ')' || c == ']' || c == '}') {
                Token k = Token::plain;
                brackets.closed(static_cast<char>(c), &k);
                paint(i, i + 1, k);
            }
            i++;
        }
        return 0;
    }
};

// Lexes l's line from its start in the state in.
LexState lex_line(GenericLine& l, LexState in) {
    const SyntaxDefinition& d = l.d;
    const char* text = l.t;
    const int n = l.n;
    LexState out = 0;
    if (in > 0 && in <= d.spans.size()) {
        if (!l.inside(d.spans[in - 1])) out = in;
    } else {
        for (const auto& [prefix, kind] : d.lines) {
            if (starts(text, 0, n, prefix)) {
                l.paint(0, n, kind);
                l.i = n;
                break;
            }
        }
    }
    if (out == 0) out = l.code();
    return out;
}

LexState lex_generic(const Syntax& syntax, const char* text, int n, LexState in, Token* kinds) {
    if (kinds) std::memset(kinds, 0, static_cast<std::size_t>(n));
    GenericLine l{*syntax.definition, text, n, kinds};
    const LexState out = lex_line(l, in);
    if (kinds) mark_trailing_blanks(text, n, kinds);
    return out;
}

// A place is code at a token's start, where nothing of the line before it matters but the
// bytes themselves.
LexState lex_generic_on(const Syntax& syntax, const char* text, int n, LexState in, const LexResume* from,
                        LexMarks& marks) {
    GenericLine l{*syntax.definition, text, n, nullptr};
    l.marks = &marks;
    if (!from) return lex_line(l, in);
    l.i = from->at;
    return l.code();
}

bool kind_named(const std::string& name, Token* kind) {
    static const std::pair<const char*, Token> names[] = {
        {"comment", Token::comment}, {"string", Token::string}, {"character", Token::character},
        {"number", Token::number}, {"keyword", Token::keyword}, {"type", Token::type},
        {"preprocessor", Token::preprocessor}, {"function-name", Token::function_name},
        {"constant", Token::constant},
    };
    for (const auto& [n, k] : names)
        if (name == n) *kind = k;
    return std::any_of(std::begin(names), std::end(names), [&](const auto& p) { return name == p.first; });
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') j++;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Takes one line into d; false when the format does not know it.
bool take_line(SyntaxDefinition& d, const std::vector<std::string>& w) {
    const std::string& key = w[0];
    std::vector<std::string> rest(w.begin() + 1, w.end());
    Token kind = Token::plain;
    if (key == "files") d.files.insert(d.files.end(), rest.begin(), rest.end());
    else if (key == "first-line") d.first_lines.insert(d.first_lines.end(), rest.begin(), rest.end());
    else if (key == "keywords") d.keywords.insert(d.keywords.end(), rest.begin(), rest.end());
    else if (key == "types") d.types.insert(d.types.end(), rest.begin(), rest.end());
    else if (key == "constants") d.constants.insert(d.constants.end(), rest.begin(), rest.end());
    else if (key == "word-characters" && rest.size() == 1) d.word_characters = rest[0];
    else if (key == "comment" && (rest.size() == 1 || rest.size() == 2))
        d.spans.push_back({rest[0], rest.size() == 2 ? rest[1] : "", Token::comment, rest.size() == 2, false});
    else if (key == "string" && (rest.size() == 1 || (rest.size() == 2 && rest[1] == "multi")))
        d.spans.push_back({rest[0], "", Token::string, rest.size() == 2, true});
    else if (key == "character" && rest.size() == 1)
        d.spans.push_back({rest[0], "", Token::character, false, true});
    else if ((key == "line" || key == "after") && rest.size() == 2 && kind_named(rest[1], &kind))
        (key == "line" ? d.lines : d.afters).push_back({rest[0], kind});
    else return false;
    return true;
}

void finish(SyntaxDefinition& d) {
    std::stable_sort(d.spans.begin(), d.spans.end(), [](const auto& a, const auto& b) { return a.start.size() > b.start.size(); });
    d.candidates = {0};
    for (std::size_t i = 0; i < d.spans.size(); i++)
        if (d.spans[i].across_lines) d.candidates.push_back(static_cast<LexState>(i + 1));
    // A token's lexing reads past its end at most the longest opener or closer, to see
    // whether one begins there; the line's start, its longest line prefix.
    int reach = 1;
    for (const auto& span : d.spans)
        reach = std::max({reach, static_cast<int>(span.start.size()), static_cast<int>(span.end.size())});
    for (const auto& line : d.lines) reach = std::max(reach, static_cast<int>(line.first.size()));
    d.syntax = Syntax{d.name.c_str(), lex_generic, d.candidates, &d, lex_generic_on, reach + 1};
}

std::string read_whole(const char* path) {
    std::string text;
    int fd = open_regular_for_reading(path);
    if (fd < 0) return text;
    char buffer[4096];
    for (long got; (got = fd_read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    fd_close(fd);
    return text;
}

void read_syntax_file(const char* path, const char* shown_name) {
    std::string text = read_whole(path);
    SyntaxDefinition* d = nullptr;
    bool reported = false;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = split(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "syntax" && w.size() == 2) {
            if (d) finish(*d);
            definitions.push_back(std::make_unique<SyntaxDefinition>());
            d = definitions.back().get();
            d->name = w[1];
            continue;
        }
        if ((!d || !take_line(*d, w)) && !reported) {
            post_message("[%s:%d: not a line of a syntax file]", shown_name, number);
            reported = true;
        }
    }
    if (d) finish(*d);
}

void load_syntax_files() {
    loaded = true;
    char path[PATH_SIZE];
    path_join(path, sizeof path, home_directory, "tarn.syntax");
    read_syntax_file(path, "tarn.syntax");
    DirectoryHandle dir(directory_open(share_dir_pathname));
    if (!dir) return;
    std::vector<std::string> names;
    for (DirectoryEntry e; directory_read(dir.get(), &e);) {
        std::size_t n = std::strlen(e.name);
        if (!e.is_directory && n > 7 && std::strcmp(e.name + n - 7, ".syntax") == 0) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        path_join(path, sizeof path, share_dir_pathname, name.c_str());
        read_syntax_file(path, name.c_str());
    }
}

const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

} // namespace

const Syntax* choose_syntax(const Buffer* b, const char* first_line) {
    // A buffer without a file and with an empty first line (the editor started without
    // files) has nothing to choose by but its mode, and reads no syntax file yet.
    if (first_line && !*first_line) first_line = nullptr;
    if (!loaded && (b->file_name || first_line)) load_syntax_files();
    if (b->file_name) {
        const char* name = base_name(b->file_name);
        for (const auto& d : definitions)
            if (any_matches(d->files, name)) return &d->syntax;
    }
    if (first_line) {
        for (const auto& d : definitions)
            if (any_matches(d->first_lines, first_line)) return &d->syntax;
    }
    if (b->major_mode == MAJOR_C) return &c_syntax;
    if (b->major_mode == MAJOR_LISP) return &lisp_syntax;
    return nullptr;
}
