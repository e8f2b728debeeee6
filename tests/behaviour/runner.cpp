// The behaviour-test runner: one tarn-headless process per run, in a temporary directory of
// its own (HOME and the working directory, TEMP beside it), so that no user start-up file is
// read and nothing outlives the run. The headless editor writes its final state as a text dump
// (one "key value" record a line, bytes outside printable ASCII as \xHH); this file reads it.
#include "behaviour/runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, so a run that left no dump parses to a
// result with its default values.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parent directories are created first, so a test can name a nested path such as "sub/x" without
// setting up "sub".
void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Turns `\\` into one backslash and `\x09` into a tab; the extra steps of 1 and 3, with the loop's
// own, pass over the whole escape. A backslash that starts neither form, or a `\x` with fewer than
// two characters after it, is copied as it stands.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); i++) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
        } else if (s[i + 1] == '\\') {
            out += '\\';
            i++;
        } else if (s[i + 1] == 'x' && i + 3 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The list is built from nothing instead of being inherited, so the developer's own settings can't
// change a result; just the sanitizer options are passed through.
std::vector<std::string> child_environment(const fs::path& root, const RunOptions& o) {
    std::vector<std::string> env = {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=" + (root / "home").string(),
        "TEMP=" + (root / "tmp").string(),
        "TMPDIR=" + (root / "tmp").string(),
        "SHELL=/bin/sh",
        "LANG=C",
        "TARN_HEADLESS_SCRIPT=" + (root / "script").string(),
        "TARN_HEADLESS_DUMP=" + (root / "dump").string(),
        "TARN_HEADLESS_SIZE=" + std::to_string(o.rows) + "x" + std::to_string(o.cols),
        std::string("TARN_HEADLESS_TYPEAHEAD=") + (o.typeahead ? "1" : "0"),
    };
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    // An extra variable replaces one of the same name (getenv would find the first).
    for (const auto& [name, value] : o.env) {
        // The "=" belongs to the prefix: setting HOME must not also drop a variable called
        // HOMEPAGE.
        const std::string prefix = name + "=";
        std::erase_if(env, [&prefix](const std::string& e) { return e.starts_with(prefix); });
        env.push_back(name + "=" + value);
    }
    return env;
}

// Runs in the forked child and must not return, or a second copy of the test program would carry
// on. `_exit` also keeps the child from running the exit handlers and flushing the stdio buffers
// it inherited from the parent.
[[noreturn]] void exec_child(const fs::path& root, const RunOptions& o) {
    std::vector<std::string> env = child_environment(root, o);
    std::vector<char*> envp, argv;
    // envp and argv hold bare pointers into env, program and args, so those must stay alive and
    // unchanged until execve.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TARN_HEADLESS;
    argv.push_back(program.data());
    std::vector<std::string> args = o.args;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int in = open("/dev/null", O_RDONLY);
    int out = open((root / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 reports a failed set-up and 127 a failed execve; both reach the test as exit_status.
    if (in < 0 || out < 0 || chdir((root / "home").c_str()) != 0) _exit(126);
    // The limit survives execve and covers every regular file the editor writes, the captured
    // output included.
    if (o.file_size_limit > 0) {
        const rlimit limit{static_cast<rlim_t>(o.file_size_limit), static_cast<rlim_t>(o.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    dup2(in, 0);
    // Both streams share one open file and so one offset: their text follows on instead of
    // overwriting.
    dup2(out, 1);
    dup2(out, 2);
    close(in);
    close(out);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

// Polls every 5 ms instead of blocking, so that the deadline can be checked while the child still
// runs.
void wait_child(pid_t pid, int timeout_seconds, RunResult& r) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child and fills in status, which the exit_status below is computed
            // from: SIGKILL is 9, giving 137.
            waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Numbers are read through `in`, while text comes from `rest`, because it may hold blanks that
// `>>` would split at. Unknown keys are ignored.
void parse_terminal_record(const std::string& key, std::istringstream& in, const std::string& rest,
                           RunResult& r) {
    if (key == "status") r.exhausted = rest == "exhausted";
    else if (key == "size") in >> r.rows >> r.cols;
    else if (key == "cursor") in >> r.cursor_row >> r.cursor_col;
    else if (key == "keys-left") in >> r.keys_left;
    else if (key == "row") r.screen.push_back(unescape(rest));
    else if (key == "message") r.message = unescape(rest);
    else if (key == "attr") {
        std::vector<std::uint16_t> row;
        // The words are hexadecimal: "7 70" is read as 7 and 112.
        unsigned word;
        while (in >> std::hex >> word) row.push_back(static_cast<std::uint16_t>(word));
        r.attrs.push_back(row);
    } else if (key == "count") {
        std::string name;
        TermCount c;
        in >> name >> c.total >> c.since_last_key;
        r.counts[name] = c;
    }
}

// The order of records matters: those before the first "buffer" describe the terminal, and each
// later one belongs to the buffer most recently begun.
void parse_dump(const std::string& dump, RunResult& r) {
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        // Splitting at the first space alone keeps a text line's leading blanks; a key with no
        // space after it has an empty value.
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        std::istringstream in(rest);
        if (key == "buffer") {
            r.buffers.emplace_back();
            r.buffers.back().name = unescape(rest);
        } else if (r.buffers.empty()) {
            parse_terminal_record(key, in, rest, r);
        } else {
            BufferState& b = r.buffers.back();
            if (key == "file") b.file_name = unescape(rest);
            else if (key == "flags") in >> b.current >> b.modified >> b.kind;
            else if (key == "line") b.lines.push_back(unescape(rest));
            else if (key == "point") in >> b.point_line >> b.point_char;
        }
    }
}

// Keys are relative to home, such as "sub/x", and directories get no entry. A directory that can't
// be read ends the walk early, keeping what was gathered.
void snapshot_files(const fs::path& home, RunResult& r) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec)) r.files[fs::relative(it->path(), home).string()] = read_file(it->path());
    }
}

} // namespace

std::string BufferState::text() const {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); i++) s += (i ? "\n" : "") + lines[i];
    return s;
}

// The reference points into this result, so it must not be kept after the RunResult is gone.
const BufferState& RunResult::buffer() const {
    static const BufferState none;
    for (const auto& b : buffers)
        if (b.current) return b;
    return none;
}

const BufferState* RunResult::find_buffer(const std::string& name) const {
    for (const auto& b : buffers)
        if (b.name == name) return &b;
    return nullptr;
}

std::vector<std::string> RunResult::buffer_names() const {
    std::vector<std::string> names;
    for (const auto& b : buffers) names.push_back(b.name);
    return names;
}

std::string RunResult::row(int r) const {
    if (r < 0 || r >= static_cast<int>(screen.size())) return "";
    std::string s = screen[r];
    // In a row of blanks find_last_not_of gives npos, and adding 1 wraps to 0, so the whole row is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string RunResult::attr_row(int r) const {
    std::string s;
    if (r < 0 || r >= static_cast<int>(attrs.size())) return s;
    for (std::uint16_t a : attrs[r])
        s += a == 7 ? 't' : a == 112 ? 'm' : a == (7 ^ 16) ? 'h' : a == (112 ^ 16) ? 'H' : '?';
    return s;
}

long RunResult::bytes_since_last_key() const {
    auto it = counts.find("bytes");
    return it == counts.end() ? 0 : it->second.since_last_key;
}

// The output, dump and home files are read after the child has ended and before the directory is
// removed. If the directory or the process can't be created, exit_status stays -1.
RunResult run_tarn(const std::string& keys, const RunOptions& options) {
    RunResult r;
    std::string pattern = (fs::temp_directory_path() / "tarn-run-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) return r;
    fs::path root = pattern;
    fs::create_directories(root / "home");
    fs::create_directories(root / "tmp");
    for (const auto& [path, text] : options.files) write_file(root / "home" / path, text);
    write_file(root / "script", keys);
    pid_t pid = fork();
    if (pid == 0) exec_child(root, options);
    if (pid > 0) wait_child(pid, options.timeout_seconds, r);
    r.output = read_file(root / "output");
    parse_dump(read_file(root / "dump"), r);
    snapshot_files(root / "home", r);
    std::error_code ec;
    // With an error code passed, a failed clean-up doesn't throw and the result is still returned.
    fs::remove_all(root, ec);
    return r;
}
