// The recover program: started by "tarn -r" as "recover -d DIR", it lists the buffers that a
// crashed editor left in DIR and writes the ones the user picks to files of the user's choice.
// With --list or --all it runs without questions, for scripts. It only ever reads the two
// temporary files, and deletes them only when asked to.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <set>
#include <string>
#include <unistd.h>

#include "recover/recover_files.h"
#include "system/files.h"
#include "system/process.h"

static const char usage[] =
    "usage: recover [-d DIR] [-f FILE] [--list | --all OUTDIR [--delete]]\n"
    "\n"
    "Gets back the buffers of a Tarn editor that crashed. The editor leaves two files in its\n"
    "temporary directory: a recovery file (\"tr\" and six characters) and the line-store file\n"
    "it names. recover reads them, lists each buffer (name, file name, line count and the time\n"
    "of the last refresh) and writes the buffers you choose to files you name. It never changes\n"
    "the two files, and deletes them only when you say so. Lines the editor read where they lay\n"
    "in a visited file come from that file while it is as the editor read it; otherwise they are\n"
    "left empty and recover says how many.\n"
    "\n"
    "  -d DIR        the temporary directory (default: $TEMP, else $TMPDIR, else /var/tmp)\n"
    "  -f FILE       use this recovery file instead of searching DIR\n"
    "  -l, --list    list the buffers of every recovery file found, then stop\n"
    "  -a, --all OUT write every buffer of the newest recovery file (or of FILE) into the\n"
    "                directory OUT, each under the base name of its file (or its buffer name)\n"
    "  --delete      with --all: delete the recovery file and its line store afterwards\n"
    "  -h, --help    this text\n"
    "\n"
    "Without --list or --all, recover asks on the terminal what to write. Files that are not\n"
    "yours, symbolic links, and files that do not hold what they claim are refused.\n";

// An empty file means dir is searched, and an empty all_into means --all was not given; remove
// takes effect only in write_every_buffer.
struct Options {
    std::string dir;
    std::string file;
    std::string all_into;
    bool list = false;
    bool remove = false;
};

static std::string default_dir() {
    // A variable that is set but empty is passed over: with TEMP="" and TMPDIR="/x" the result is
    // "/x".
    for (const char* name : {"TEMP", "TMPDIR"})
        if (const char* v = environment_value(name); v && *v) return v;
    return "/var/tmp";
}

static bool parse_options(int argc, char** argv, Options& o) {
    // Set before the loop so that -d replaces it; when an option is repeated, its last value
    // stands.
    o.dir = default_dir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        // Checked before the ++i below, which would otherwise step past the last argument. The
        // value is taken as it is, even one that starts with a dash.
        if ((a == "-d" || a == "-f" || a == "-a" || a == "--all") && !has_value) return false;
        if (a == "-d")
            o.dir = argv[++i];
        else if (a == "-f")
            o.file = argv[++i];
        else if (a == "-a" || a == "--all")
            o.all_into = argv[++i];
        else if (a == "-l" || a == "--list")
            o.list = true;
        else if (a == "--delete")
            o.remove = true;
        else
            return false;
    }
    // --list and --all exclude each other; giving both leads to the usage text.
    return !(o.list && !o.all_into.empty());
}

static std::string when(std::uint32_t t) {
    const std::time_t tt = t;
    const std::tm* local = std::localtime(&tt);
    // The day is padded by hand: not every C library knows strftime's %e.
    char day[64], rest[64], text[160];
    std::strftime(day, sizeof day, "%a %b", local);
    std::strftime(rest, sizeof rest, "%H:%M:%S %Y", local);
    // A one-digit day gets a leading space, 5 becoming " 5", so the text keeps its width from one
    // day to the next.
    std::snprintf(text, sizeof text, "%s %2d %s", day, local->tm_mday, rest);
    return text;
}

static void list_recovery(const Recovery& r) {
    const auto& h = r.contents.header;
    // The path on a line of its own: a long temporary directory would wrap the rest.
    std::printf("%s:\n  %zu buffer%s, last refreshed %s by process %u%s\n", r.path.c_str(),
                r.contents.buffers.size(), r.contents.buffers.size() == 1 ? "" : "s",
                when(h.time).c_str(), h.pid, r.editor_running ? " (still running)" : "");
    // Numbers are shown from 1, and recover_interactively takes the same numbers and subtracts 1.
    for (std::size_t i = 0; i < r.contents.buffers.size(); ++i) {
        const auto& rec = r.contents.buffers[i].record;
        std::printf("  %2zu  %-20s %-36s %llu line%s\n", i + 1, rec.buffer_name,
                    rec.file_name[0] ? rec.file_name : "[No file]",
                    static_cast<unsigned long long>(rec.line_count),
                    rec.line_count == 1 ? "" : "s");
    }
}

// The text of buffer i with the line ends of the file it came from.
static bool text_of(const Recovery& r, std::size_t i, std::string& text) {
    const auto& rec = r.contents.buffers[i].record;
    std::string error;
    MissingLines missing;
    // The file name is tested first, so a buffer without a file gets plain line feeds, as does one
    // whose file can no longer be opened. Missing lines bring a warning but still count as
    // success; false means the store could not be read.
    if (buffer_text(r, i, rec.file_name[0] && file_uses_crlf(rec.file_name), text, error, missing)) {
        if (missing.count > 0)
            std::fprintf(stderr,
                         "recover: %s: buffer %s: %zu unchanged line%s read from %s (between lines %zu and %zu) "
                         "could not be recovered: that file is no longer as the editor read it; they are left "
                         "empty\n",
                         r.path.c_str(), rec.buffer_name, missing.count, missing.count == 1 ? "" : "s",
                         missing.from.c_str(), missing.first, missing.last);
        return true;
    }
    std::fprintf(stderr, "recover: %s: buffer %s: %s\n", r.path.c_str(), rec.buffer_name, error.c_str());
    return false;
}

static void delete_files(const Recovery& r) {
    // This was determined when the recovery file was loaded, and a running editor still needs both
    // files.
    if (r.editor_running) {
        std::fprintf(stderr, "recover: the editor of %s is still running; its files stay\n", r.path.c_str());
        return;
    }
    // The recovery file goes last because it is what names the store.
    remove_file(r.store_path.c_str());
    remove_file(r.path.c_str());
}

// A plain file name for buffer i inside the output directory, unique among those given out.
static std::string output_name(const Recovery& r, std::size_t i, std::set<std::string>& taken) {
    const auto& rec = r.contents.buffers[i].record;
    // "/a/notes.txt" and "/b/notes.txt" become "notes.txt" and "notes.txt.2". A name ending in '/'
    // leaves an empty base, so the third buffer would become "buffer-3".
    const char* from = rec.file_name[0] ? rec.file_name : rec.buffer_name;
    const char* slash = std::strrchr(from, '/');
    std::string base = slash ? slash + 1 : from;
    if (base.empty() || base == "." || base == "..") base = "buffer-" + std::to_string(i + 1);
    std::string name = base;
    // insert reports false for a name already in taken, so the loop ends at the first free one and
    // has reserved it by then. Files already in the output directory are not looked at here;
    // write_text refuses to replace them.
    for (int n = 2; !taken.insert(name).second; ++n) name = base + "." + std::to_string(n);
    return name;
}

static int write_every_buffer(const Recovery& r, const Options& o) {
    std::set<std::string> taken;
    int failures = 0;
    for (std::size_t i = 0; i < r.contents.buffers.size(); ++i) {
        std::string text;
        const std::string path = path_in(o.all_into, output_name(r, i, taken));
        // text_of has already printed the details when it fails, so a short word is enough here.
        const std::string error = text_of(r, i, text) ? write_text(path, text, false) : "unreadable";
        if (!error.empty()) {
            std::fprintf(stderr, "recover: %s\n", error.c_str());
            ++failures;
        } else {
            std::printf("%s -> %s\n", r.contents.buffers[i].record.buffer_name, path.c_str());
        }
    }
    // One failed buffer keeps both files, so the run can be repeated. A buffer with lines left
    // empty counts as written, since text_of returned true for it.
    if (failures == 0 && o.remove) delete_files(r);
    return failures == 0 ? 0 : 1;
}

static std::string ask(const std::string& question) {
    std::printf("%s", question.c_str());
    // The question has no line feed at its end, so without the flush it could stay in the buffer
    // while the program waits.
    std::fflush(stdout);
    std::string answer;
    // End of input answers "q", which ends the loop in recover_interactively instead of asking
    // forever, and counts as no wherever a "y" is wanted.
    if (!std::getline(std::cin, answer)) return "q";
    return answer;
}

static void write_interactively(const Recovery& r, std::size_t i) {
    const auto& rec = r.contents.buffers[i].record;
    const std::string fallback = rec.file_name[0] ? rec.file_name : rec.buffer_name;
    std::string path = ask("Write buffer \"" + std::string(rec.buffer_name) + "\" to file [" + fallback + "]: ");
    // Just pressing Enter picks the name shown in brackets: the buffer's own file, or the buffer
    // name if it has none.
    if (path.empty()) path = fallback;
    std::string text;
    if (!text_of(r, i, text)) return;
    // The first try never replaces a file. The user is asked only when it fails and the path
    // exists; without a "y" the first error stays and is printed below.
    std::string error = write_text(path, text, false);
    if (!error.empty() && file_exists(path.c_str()) &&
        ask(path + " exists; replace it? [y/N] ").starts_with("y"))
        error = write_text(path, text, true);
    // The joined string is a temporary that lives until printf returns, so its c_str() is valid
    // for the call.
    std::printf("%s\n", error.empty() ? ("Wrote " + path).c_str() : error.c_str());
}

// Asks about one recovery file; false when the user wants to stop altogether.
static bool recover_interactively(const Recovery& r) {
    list_recovery(r);
    for (;;) {
        const std::string a = ask("Write which buffer? (a number, \"a\" all, \"n\" next file, \"q\" quit) ");
        if (a == "q" || a == "n") {
            // Asked for "n" as well as "q", because this is the last time this recovery file is at
            // hand; delete_files still refuses while the editor runs.
            if (ask("Delete " + r.path + " and " + r.store_path + "? [y/N] ").starts_with("y")) delete_files(r);
            return a == "n";
        }
        if (a == "a") {
            for (std::size_t i = 0; i < r.contents.buffers.size(); ++i) write_interactively(r, i);
            // Back to the question, so buffers can be written again under other names before
            // moving on.
            continue;
        }
        char* end = nullptr;
        const unsigned long n = std::strtoul(a.c_str(), &end, 10);
        // An empty answer converts to 0 and fails n >= 1, "2x" leaves end at the 'x', and "-1"
        // wraps to a huge number that fails the upper bound.
        if (end && *end == '\0' && n >= 1 && n <= r.contents.buffers.size())
            write_interactively(r, n - 1);
        else
            std::printf("No such buffer.\n");
    }
}

int main(int argc, char** argv) {
    Options o;
    // Help counts only as the sole argument; next to others, parse_options rejects it, and the
    // usage goes to stderr with exit status 2.
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!parse_options(argc, argv, o)) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::vector<Recovery> found;
    if (!o.file.empty())
        found.push_back(load_recovery(o.file));
    else
        found = find_recoveries(o.dir);
    for (const Recovery& r : found)
        if (!r.refused.empty()) std::fprintf(stderr, "recover: refused %s\n", r.refused.c_str());
    // find_recoveries puts refused entries last, so a refused front means there is no usable one.
    // Finding nothing is status 0; finding only refused files is 1.
    if (found.empty() || !found.front().refused.empty()) {
        std::printf("No recovery files of yours in %s.\n", o.file.empty() ? o.dir.c_str() : o.file.c_str());
        return found.empty() ? 0 : 1;
    }
    if (!o.all_into.empty()) return write_every_buffer(found.front(), o);
    // Without a terminal on standard input nobody can answer, so the files are just listed, as
    // with --list.
    const bool interactive = !o.list && isatty(STDIN_FILENO);
    for (const Recovery& r : found) {
        // Refused entries are at the end, so the first one ends the work.
        if (!r.refused.empty()) break;
        if (!interactive)
            list_recovery(r);
        else if (!recover_interactively(r))
            break;
    }
    return 0;
}
